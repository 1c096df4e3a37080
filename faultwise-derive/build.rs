//! Compiles the C++ core (src/**/*.cpp) into a static library with the host's C++ compiler;
//! build/toolchain.rs chooses the compiler, its flags and what to link.
//!
//! The plug-in's own build is part of every cold build of a user's crate, so it is made to be
//! quick: the sources go into two unity files, so that the headers each half shares are parsed
//! and its templates instantiated once. The first is compiled at once, under the job token
//! cargo gives the script; the second beside it when a second token can be had from cargo's
//! jobserver without waiting, and after it otherwise. The split is fixed, so that the plug-in's
//! bytes never depend on the job count or on which token came when. The sources of a unit share
//! one translation unit, so their file-local names must not collide. No crate dependencies, and
//! no generic code: this script is compiled on every cold build too.

#[path = "build/toolchain.rs"]
mod toolchain;

#[path = "build/jobserver.rs"]
mod jobserver;

#[path = "build/probe.rs"]
mod probe;

use jobserver::Pipe;
use std::env;
use std::fmt::Arguments;
use std::fs::{self, File};
use std::io::{self, ErrorKind};
use std::mem::ManuallyDrop;
use std::path::Path;
use std::process::{self, Child, Command, Stdio};
use std::thread;
use std::time::Duration;
use toolchain::{join, parts, Build, Env, Toolchain};

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let out_dir = cargo_var("OUT_DIR");
    let src = path_join(&cargo_var("CARGO_MANIFEST_DIR"), "src");
    // A directory is scanned whole, so new and removed sources count as changes too.
    println!("cargo:rerun-if-changed={src}");
    let host = cargo_var("HOST");
    let opt_level = cargo_var("OPT_LEVEL");
    let mut build = Build {
        host: &host,
        opt_level: &opt_level,
        debug: match env::var("DEBUG") {
            Ok(debug) => debug == "true",
            Err(_) => false,
        },
        crt_static: crt_static(),
        clang_on_path: on_path(if cfg!(windows) {
            "clang++.exe"
        } else {
            "clang++"
        }),
        include_dir: &src,
        out_dir: &out_dir,
    };
    let vars = |name: &str| env::var(name).ok();
    let is_file = |path: &str| Path::new(path).is_file();
    let mut user_env = Env::new(&vars, &is_file);
    let mut toolchain = Toolchain::select(&build, &mut user_env);
    for name in &user_env.read {
        println!("cargo:rerun-if-env-changed={name}");
    }

    // Apple's archiver writes no timestamps with it; other tools ignore it.
    env::set_var("ZERO_AR_DATE", "1");
    let units = write_units(&src, &out_dir);
    let objects = [
        path_join(&out_dir, "faultwise_core_1.o"),
        path_join(&out_dir, "faultwise_core_2.o"),
    ];
    let logs = [
        path_join(&out_dir, "faultwise_core_1.log"),
        path_join(&out_dir, "faultwise_core_2.log"),
    ];
    let pipe = match env::var("CARGO_MAKEFLAGS") {
        Ok(flags) => match toolchain::jobserver(&flags) {
            Some(jobserver) => Pipe::open(&jobserver),
            None => None,
        },
        Err(_) => None,
    };
    // Started before the C++ compiles and waited for after them, so that it costs no time.
    let provide_probe = probe::start(&out_dir);
    let mut failed = compile(&toolchain, &units, &objects, &logs, pipe.as_ref());
    if failed.is_some() && toolchain.clang_by_default {
        // A clang++ can fail where the system's compiler works: it takes the headers of the
        // newest GCC installed, which may lack its C++ library.
        build.clang_on_path = false;
        toolchain = Toolchain::select(&build, &mut Env::new(&vars, &is_file));
        failed = compile(&toolchain, &units, &objects, &logs, pipe.as_ref());
        if failed.is_none() {
            println!(
                "cargo:warning=clang++ on PATH could not build the C++ core, c++ did \
                 (CXX names the compiler to use)"
            );
        }
    }
    if let Some(unit) = failed {
        show_first_lines(&logs[unit]);
        let mut compiler = String::new();
        for word in &toolchain.compiler {
            if !compiler.is_empty() {
                compiler.push_str(" ");
            }
            compiler.push_str(word);
        }
        fail(format_args!(
            "the C++ compiler `{compiler}` could not build the plug-in's core, which needs a \
             C++17 compiler: name one in CXX (or CXX_<host triple>, HOST_CXX), its flags in \
             CXXFLAGS"
        ));
    }

    // From scratch: an archiver adds to an existing archive.
    let library = path_join(&out_dir, &toolchain.library);
    let _ = fs::remove_file(&library);
    let log = path_join(&out_dir, "faultwise_core_ar.log");
    if !finished(&mut start(&toolchain.archive(&objects, &library), &log)) {
        show_first_lines(&log);
        fail(format_args!(
            "`{}` could not build the archive of the core (AR chooses the archiver)",
            toolchain.archiver[0]
        ));
    }

    probe::report(provide_probe);
    println!("cargo:rustc-link-search=native={out_dir}");
    for lib in &toolchain.link_libs() {
        println!("cargo:rustc-link-lib={lib}");
    }
    for arg in &toolchain.link_args {
        println!("cargo:rustc-link-arg={arg}");
    }
}

/// Whether `program` is a file in one of PATH's directories.
fn on_path(program: &str) -> bool {
    let Some(path) = env::var_os("PATH") else {
        return false;
    };
    for dir in env::split_paths(&path) {
        if dir.join(program).is_file() {
            return true;
        }
    }
    false
}

/// The sources of the first unit: the syntax layer, the base types, the wire format and the C
/// entry, against the system's model and expansion in the second. Each half shares its headers
/// and instantiations mostly within itself: measured with clang++ -O0, the two cost 9% more
/// instructions than one unit (halves by name 12%), and the larger is 55% of the whole.
const FIRST_UNIT: [&str; 4] = ["base/", "syntax/", "lib.cpp", "wire.cpp"];

/// Writes the two unity files: every source of `src`, in a fixed order, included by its path
/// under `src` (the compiler finds it through `-I`). An unchanged file is left alone, so that
/// compiler caches keyed on it keep their entries.
fn write_units(src: &str, out_dir: &str) -> [String; 2] {
    let mut sources = Vec::new();
    collect_sources(src, "", &mut sources);
    sort(&mut sources);
    let mut texts = [String::new(), String::new()];
    for source in &sources {
        let mut unit = 1;
        for prefix in &FIRST_UNIT {
            if source.starts_with(prefix) {
                unit = 0;
            }
        }
        texts[unit].push_str("#include \"");
        texts[unit].push_str(source);
        texts[unit].push_str("\"\n");
    }
    [
        write_unit(path_join(out_dir, "faultwise_core_1.cpp"), &texts[0]),
        write_unit(path_join(out_dir, "faultwise_core_2.cpp"), &texts[1]),
    ]
}

fn write_unit(path: String, text: &str) -> String {
    if fs::read_to_string(&path).ok().as_deref() != Some(text) {
        if let Err(e) = fs::write(&path, text) {
            fail(format_args!("cannot write {path}: {e}"));
        }
    }
    path
}

/// Every `.cpp` under `dir`, as a path relative to the source root with `/` between parts.
fn collect_sources(dir: &str, prefix: &str, sources: &mut Vec<String>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(e) => fail(format_args!("cannot read {dir}: {e}")),
    };
    for entry in entries {
        let entry = match entry {
            Ok(entry) => entry,
            Err(e) => fail(format_args!("cannot read {dir}: {e}")),
        };
        let Ok(name) = entry.file_name().into_string() else {
            continue;
        };
        let relative = if prefix.is_empty() {
            name.clone()
        } else {
            join(prefix, "/", &name)
        };
        let is_dir = match entry.file_type() {
            Ok(kind) => kind.is_dir(),
            Err(_) => false,
        };
        if is_dir {
            collect_sources(&path_join(dir, &name), &relative, sources);
        } else if name.ends_with(".cpp") {
            sources.push(relative);
        }
    }
}

/// Insertion sort: a couple of dozen names, and none of std's generic sorting to compile.
fn sort(names: &mut [String]) {
    for i in 1..names.len() {
        let mut j = i;
        while j > 0 && names[j - 1] > names[j] {
            names.swap(j - 1, j);
            j -= 1;
        }
    }
}

/// How often the script looks for a free token while the first unit compiles.
const POLL: Duration = Duration::from_millis(5);

/// Compiles the two units into their objects, each compiler's output into its log: the first
/// at once, the second beside it from the moment a second token is free, or after the first if
/// none is before it ends. The unit that failed, if one did.
fn compile(
    toolchain: &Toolchain,
    units: &[String; 2],
    objects: &[String; 2],
    logs: &[String; 2],
    pipe: Option<&Pipe>,
) -> Option<usize> {
    let mut first = start(&toolchain.compile(&units[0], &objects[0]), &logs[0]);
    let second_command = toolchain.compile(&units[1], &objects[1]);
    let mut token = None;
    if let Some(pipe) = pipe {
        token = pipe.try_take();
        while token.is_none() && running(&mut first) {
            thread::sleep(POLL);
            token = pipe.try_take();
        }
    }
    let mut second = None;
    if token.is_some() {
        match spawn(&second_command, &logs[1]) {
            Ok(child) => second = Some(ManuallyDrop::new(child)),
            Err(e) => {
                drop(token);
                finished(&mut first);
                cannot_run(&second_command[0], &e);
            }
        }
    }
    let first_built = finished(&mut first);
    // Whichever compile is left runs under the script's own token.
    drop(token);
    let second_built = match second {
        Some(mut child) => finished(&mut child),
        None => first_built && finished(&mut start(&second_command, &logs[1])),
    };
    if !first_built {
        Some(0)
    } else if !second_built {
        Some(1)
    } else {
        None
    }
}

/// Starts a command with its output, stdout and stderr together, written to `log`: only a
/// failure's output is shown, as compilers report progress and warnings that say nothing to
/// the user. Files rather than pipes, so that a command is never stalled on output that the
/// script is not reading while it waits on another.
fn spawn(command: &[String], log: &str) -> io::Result<Child> {
    let stdout = File::create(log)?;
    let stderr = stdout.try_clone()?;
    // Never dropped: a Command's drop is a fifth of this script's generic code (its
    // environment map), and the script runs a few and ends.
    let mut process = ManuallyDrop::new(Command::new(&command[0]));
    for arg in &command[1..] {
        process.arg(arg);
    }
    process
        .stdin(Stdio::null())
        .stdout(stdout)
        .stderr(stderr)
        .spawn()
}

/// The command started, or the script's end. Its handle is never dropped, for the drop's code.
fn start(command: &[String], log: &str) -> ManuallyDrop<Child> {
    match spawn(command, log) {
        Ok(child) => ManuallyDrop::new(child),
        Err(e) => cannot_run(&command[0], &e),
    }
}

fn cannot_run(program: &str, e: &io::Error) -> ! {
    if e.kind() == ErrorKind::NotFound {
        fail(format_args!(
            "cannot find `{program}`: the plug-in's core needs a C++17 compiler and an \
             archiver; name them in CXX and AR"
        ))
    }
    fail(format_args!("cannot run `{program}`: {e}"))
}

/// Whether the command has not ended yet.
fn running(child: &mut Child) -> bool {
    matches!(child.try_wait(), Ok(None))
}

/// Waits for the command to end; whether it succeeded.
fn finished(child: &mut Child) -> bool {
    match child.wait() {
        Ok(status) => status.success(),
        Err(_) => false,
    }
}

/// The start of a failed command's output: its first errors say what went wrong, and the
/// thousands of lines that may follow them only bury that.
fn show_first_lines(log: &str) {
    let count = show_lines(&fs::read(log).unwrap_or_default());
    if count > SHOWN {
        eprintln!("... and {} more lines", count - SHOWN);
    }
}

const SHOWN: usize = 40;

/// Shows the first SHOWN lines of `text` (ended by `\n` or `\r\n`); how many lines it has.
fn show_lines(text: &[u8]) -> usize {
    let mut count = 0;
    let mut start = 0;
    while start < text.len() {
        let mut end = start;
        while end < text.len() && text[end] != b'\n' {
            end += 1;
        }
        count += 1;
        if count <= SHOWN {
            let mut line = &text[start..end];
            if let [rest @ .., b'\r'] = line {
                line = rest;
            }
            eprintln!("{}", String::from_utf8_lossy(line));
        }
        start = end + 1;
    }
    count
}

fn cargo_var(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(_) => fail(format_args!("cargo did not set {name}")),
    }
}

/// The host build links the C runtime statically.
fn crt_static() -> bool {
    let features = env::var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
    for feature in &parts(&features, b',') {
        if *feature == "crt-static" {
            return true;
        }
    }
    false
}

fn path_join(dir: &str, name: &str) -> String {
    join(dir, if cfg!(windows) { "\\" } else { "/" }, name)
}

fn fail(message: Arguments) -> ! {
    eprintln!("error: faultwise-derive: {message}");
    process::exit(1)
}
