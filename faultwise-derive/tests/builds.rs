//! The plug-in built by cargo with each C++ toolchain this machine has, each build running the
//! runtime crate's demo, whose errors are all derived; built twice with different job counts
//! and target directories, to show that its bytes depend on neither; and failed builds, to show
//! what a user is told. Each build has a target directory of its own under target/tmp, so that
//! a later run redoes only what changed. A toolchain that is not installed is skipped.

use std::env;
use std::fs;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};
use std::thread;

struct Config {
    name: &'static str,
    env: &'static [(&'static str, &'static str)],
    jobs: &'static str,
    /// A command that succeeds where the toolchain is installed, and the C++ it is given.
    probe: &'static [&'static str],
}

/// cargo builds proc macros without debug info unless asked.
const DEBUG_INFO: (&str, &str) = ("CARGO_PROFILE_DEV_BUILD_OVERRIDE_DEBUG", "true");

const PROBE_CXX: &str =
    "#include <string>\nint main() { return std::string(\"ok\").size() - 2; }\n";

const CONFIGS: &[Config] = &[
    // The default toolchain twice, with debug info, where build paths could creep in: their
    // plug-ins are compared byte for byte.
    Config {
        name: "default-j1",
        env: &[DEBUG_INFO],
        jobs: "1",
        probe: &[],
    },
    Config {
        name: "default-j8",
        env: &[DEBUG_INFO],
        jobs: "8",
        probe: &[],
    },
    Config {
        name: "gcc",
        env: &[("CXX", "g++")],
        jobs: "4",
        probe: &["g++"],
    },
    Config {
        name: "clang",
        env: &[("CXX", "clang++")],
        jobs: "4",
        probe: &["clang++"],
    },
    Config {
        name: "clang-libc++",
        env: &[("CXX", "clang++"), ("CXXFLAGS", "-stdlib=libc++")],
        jobs: "4",
        probe: &["clang++", "-stdlib=libc++"],
    },
    Config {
        name: "ccache",
        env: &[("CXX", "ccache g++")],
        jobs: "4",
        probe: &["ccache", "g++"],
    },
];

const DEMO: &[&str] = &["run", "-q", "-p", "faultwise", "--example", "demo"];

fn workspace() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR"))
        .parent()
        .expect("the crate is in the workspace")
        .to_path_buf()
}

fn target_dir(name: &str) -> PathBuf {
    Path::new(env!("CARGO_TARGET_TMPDIR"))
        .join("toolchains")
        .join(name)
}

/// `cargo <args>` in the workspace, with a target directory of its own and none of the
/// caller's C++ settings.
fn cargo(name: &str, args: &[&str], jobs: &str) -> Command {
    let mut cargo = Command::new(env::var_os("CARGO").unwrap_or_else(|| "cargo".into()));
    cargo
        .current_dir(workspace())
        .env("CARGO_TARGET_DIR", target_dir(name))
        .env("CCACHE_DIR", target_dir(name).join("ccache"))
        .args(args)
        .args(["--color=never", "-j", jobs]);
    for var in ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        cargo.env_remove(var).env_remove(format!("HOST_{var}"));
    }
    cargo
}

/// Builds the runtime crate's demo with the configuration and runs it; an error is the report.
fn build_and_run(config: &Config) -> Result<(), String> {
    let mut command = cargo(config.name, DEMO, config.jobs);
    for (key, value) in config.env {
        command.env(key, value);
    }
    let output = command
        .output()
        .map_err(|e| format!("cannot run cargo: {e}"))?;
    let stdout = String::from_utf8_lossy(&output.stdout);
    if !output.status.success() || !stdout.contains("must be a number from 0 to 65535") {
        return Err(report(config.name, &output));
    }
    // Debug info only where the profile asks for it: otherwise the link leaves out std's too.
    // Each compile unit's debug info names its producer, which nothing else in the file does.
    let plugin = fs::read(plugin(config.name)).map_err(|e| format!("{}: {e}", config.name))?;
    let producer = b"clang LLVM (rustc version";
    let debug_info = plugin
        .windows(producer.len())
        .any(|bytes| bytes == producer);
    if debug_info != config.env.contains(&DEBUG_INFO) {
        return Err(format!(
            "{}: debug info in the plug-in: {debug_info}",
            config.name
        ));
    }
    Ok(())
}

fn report(name: &str, output: &Output) -> String {
    format!(
        "{name}: {}\n--- stdout\n{}\n--- stderr\n{}",
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    )
}

/// Whether the toolchain's compiler builds and links a C++ program here.
fn installed(probe: &[&str], scratch: &Path) -> bool {
    if probe.is_empty() {
        return true;
    }
    let exe = scratch.join(format!(
        "probe-{}",
        probe.join("-").replace(['+', '='], "_")
    ));
    let child = Command::new(probe[0])
        .args(&probe[1..])
        .args(["-x", "c++", "-", "-o"])
        .arg(&exe)
        .stdin(Stdio::piped())
        .stdout(Stdio::null())
        .stderr(Stdio::null())
        .spawn();
    let Ok(mut child) = child else {
        return false;
    };
    let written = child
        .stdin
        .take()
        .is_some_and(|mut stdin| stdin.write_all(PROBE_CXX.as_bytes()).is_ok());
    written && child.wait().is_ok_and(|status| status.success())
}

/// The newest plug-in library cargo built in a target directory.
fn plugin(name: &str) -> PathBuf {
    let deps = target_dir(name).join("debug").join("deps");
    let prefix = format!("{}faultwise_derive-", env::consts::DLL_PREFIX);
    fs::read_dir(&deps)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", deps.display()))
        .filter_map(Result::ok)
        .filter(|entry| {
            let file = entry.file_name();
            let file = file.to_string_lossy();
            file.starts_with(&prefix) && file.ends_with(env::consts::DLL_SUFFIX)
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .max()
        .map(|(_, path)| path)
        .unwrap_or_else(|| panic!("no plug-in in {}", deps.display()))
}

#[test]
fn builds_with_each_toolchain_and_the_same_bytes_at_any_job_count() {
    let scratch = target_dir("probes");
    fs::create_dir_all(&scratch).expect("a scratch directory");
    let mut failures: Vec<String> = thread::scope(|scope| {
        let runs: Vec<_> = CONFIGS
            .iter()
            .map(|config| {
                let scratch = &scratch;
                scope.spawn(move || {
                    if installed(config.probe, scratch) {
                        build_and_run(config).err()
                    } else {
                        eprintln!("{}: not installed, skipped", config.name);
                        None
                    }
                })
            })
            .collect();
        runs.into_iter()
            .filter_map(|run| run.join().expect("a build's thread does not panic"))
            .collect()
    });
    if failures.is_empty() {
        let (one, eight) = (plugin("default-j1"), plugin("default-j8"));
        if fs::read(&one).ok() != fs::read(&eight).ok() {
            failures.push(format!(
                "the plug-in differs between -j 1 and -j 8: {} and {}",
                one.display(),
                eight.display()
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}

/// A clang++ on PATH that cannot build the core, as where it finds a GCC without its C++
/// library, gives way to `c++` when the user named no compiler.
#[cfg(unix)]
#[test]
fn a_broken_clang_on_path_gives_way_to_the_system_compiler() {
    use std::os::unix::fs::PermissionsExt;
    let bin = target_dir("broken-clang-bin");
    fs::create_dir_all(&bin).expect("a directory for the broken clang++");
    let clang = bin.join("clang++");
    fs::write(
        &clang,
        "#!/bin/sh\necho 'fatal error: string: No such file' >&2\nexit 1\n",
    )
    .expect("the broken clang++ is written");
    fs::set_permissions(&clang, fs::Permissions::from_mode(0o755)).expect("it can be run");
    let mut path = bin.into_os_string();
    path.push(":");
    path.push(env::var_os("PATH").unwrap_or_default());
    // Not quiet: the warning is what shows the fallback.
    let output = cargo(
        "broken-clang",
        &["run", "-p", "faultwise", "--example", "demo"],
        "4",
    )
    .env("PATH", path)
    .output()
    .expect("cargo runs");
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(
        output.status.success(),
        "{}",
        report("broken-clang", &output)
    );
    assert!(
        stderr.contains("clang++ on PATH could not build the C++ core, c++ did"),
        "{stderr}"
    );
}

/// A compiler that cannot build C++17 shows its first errors, not thousands of lines, then
/// what is needed; a compiler that is not there is named, with how to choose another.
#[test]
fn a_failing_compiler_is_reported_briefly() {
    let cases = [
        (
            &[("CXX", "g++"), ("CXXFLAGS", "-std=c++03")][..],
            "could not build the plug-in's core, which needs a C++17 compiler",
        ),
        (
            &[("CXX", "/nonexistent/c++")][..],
            "cannot find `/nonexistent/c++`",
        ),
    ];
    for (vars, message) in cases {
        let mut command = cargo("failing", &["build", "-q", "-p", "faultwise-derive"], "2");
        for (key, value) in vars {
            command.env(key, value);
        }
        let output = command.output().expect("cargo runs");
        let stderr = String::from_utf8_lossy(&output.stderr);
        assert!(!output.status.success(), "{vars:?} built:\n{stderr}");
        assert!(stderr.contains(message), "{vars:?}:\n{stderr}");
        let shown = stderr.lines().count();
        assert!(shown < 120, "{vars:?}: {shown} lines of errors:\n{stderr}");
    }
}

/// A C++ compiler that logs when each unit's compile starts and ends, and fails the unit that
/// FAILING_UNIT names.
#[cfg(unix)]
const LOGGING_CXX: &str = "#!/bin/sh
case \"$*\" in *faultwise_core_1.cpp*) unit=1 ;; *) unit=2 ;; esac
echo \"start $unit\" >> \"$JOBS_LOG\"
if [ \"$unit\" = \"$FAILING_UNIT\" ]; then echo \"error: unit $unit cannot be built\" >&2; exit 1; fi
c++ \"$@\" || exit
echo \"end $unit\" >> \"$JOBS_LOG\"
";

/// Under a jobserver with tokens to spare, the second unit compiles beside the first; every
/// token the build script takes goes back, whichever compile fails.
#[cfg(unix)]
#[test]
fn the_second_unit_runs_on_a_spare_token_and_every_token_goes_back() {
    use std::io::Read;
    use std::os::unix::fs::PermissionsExt;
    const TOKENS: &[u8] = b"+++";
    let dir = target_dir("jobserver");
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).expect("a directory for the jobserver");
    let cxx = dir.join("logging-c++");
    fs::write(&cxx, LOGGING_CXX).expect("the compiler is written");
    fs::set_permissions(&cxx, fs::Permissions::from_mode(0o755)).expect("it can be run");
    let fifo = dir.join("fifo");
    let made = Command::new("mkfifo").arg(&fifo).status();
    assert!(made.is_ok_and(|status| status.success()), "mkfifo fails");
    // Held open for reading and writing, the pipe keeps its tokens between the builds.
    let mut pipe = fs::OpenOptions::new()
        .read(true)
        .write(true)
        .open(&fifo)
        .expect("the pipe opens");
    for (failing, builds) in [("", true), ("1", false), ("2", false)] {
        pipe.write_all(TOKENS).expect("the tokens are written");
        // A target directory of its own each time, so that the build script runs again.
        let name = format!("jobserver-{failing}");
        let _ = fs::remove_dir_all(target_dir(&name));
        let log = dir.join(format!("{name}.log"));
        let output = cargo(&name, &["build", "-q", "-p", "faultwise-derive"], "4")
            .env("CXX", &cxx)
            .env("FAILING_UNIT", failing)
            .env("JOBS_LOG", &log)
            .env(
                "CARGO_MAKEFLAGS",
                format!("-j --jobserver-auth=fifo:{}", fifo.display()),
            )
            .env_remove("MAKEFLAGS")
            .env_remove("MFLAGS")
            .output()
            .expect("cargo runs");
        let context = report(&name, &output);
        assert_eq!(output.status.success(), builds, "{context}");
        if !builds {
            let message = format!("error: unit {failing} cannot be built");
            assert!(context.contains(&message), "{context}");
        }
        let log = fs::read_to_string(&log).unwrap_or_default();
        let starts: Vec<_> = log.lines().take(2).collect();
        assert!(
            starts.contains(&"start 1") && starts.contains(&"start 2"),
            "unit failing: {failing:?}; the compiles did not overlap:\n{log}"
        );
        // Whatever is in the pipe before a mark of ours is what the builds left there.
        pipe.write_all(b"!").expect("the mark is written");
        let mut left = Vec::new();
        let mut byte = [0];
        while pipe.read_exact(&mut byte).is_ok() && byte[0] != b'!' {
            left.push(byte[0]);
        }
        assert_eq!(left, TOKENS, "unit failing: {failing:?}: {context}");
    }
}

/// What the build script told cargo in its newest run in the target directory of `name`.
fn build_script_output(name: &str) -> String {
    let build = target_dir(name).join("debug").join("build");
    fs::read_dir(&build)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", build.display()))
        .filter_map(Result::ok)
        .map(|entry| entry.path().join("output"))
        .filter_map(|path| Some((fs::metadata(&path).ok()?.modified().ok()?, path)))
        .max()
        .and_then(|(_, path)| fs::read_to_string(path).ok())
        .unwrap_or_else(|| panic!("no build script output in {}", build.display()))
}

/// The build asks the compiler whether it accepts the error-request API, and asks again when
/// `RUSTC_BOOTSTRAP` changes, also to one that names this crate alone.
#[test]
fn the_request_api_is_found_by_asking_the_compiler() {
    const PROVIDE: &str = "cargo:rustc-cfg=faultwise_provide";
    let version = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
        .arg("-V")
        .output()
        .expect("rustc runs");
    let version = String::from_utf8_lossy(&version.stdout);
    let nightly = version.contains("-nightly") || version.contains("-dev");
    for (bootstrap, accepted) in [
        (Some("1"), true),
        (None, nightly),
        (Some("faultwise_derive"), true),
    ] {
        let mut command = cargo(
            "request-api",
            &["build", "-q", "-p", "faultwise-derive"],
            "2",
        );
        match bootstrap {
            Some(value) => command.env("RUSTC_BOOTSTRAP", value),
            None => command.env_remove("RUSTC_BOOTSTRAP"),
        };
        let output = command.output().expect("cargo runs");
        assert!(
            output.status.success(),
            "{}",
            report("request-api", &output)
        );
        let told = build_script_output("request-api");
        assert_eq!(told.contains(PROVIDE), accepted, "{bootstrap:?}:\n{told}");
    }
}
