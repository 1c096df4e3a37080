//! What the harnesses that run rustc directly share: where cargo put the `faultwise` library
//! built for this test, and a rustc command that links against it in the edition a case asks
//! for on its first line (`// edition: 2018`; 2021 otherwise).
//!
//! The plug-in's build asks the compiler whether it accepts the error-request API, so runs with
//! and without `RUSTC_BOOTSTRAP` leave libraries of both answers beside each other, and a run
//! need not rebuild its own: of the newest first, the library taken is one whose plug-in writes
//! `provide` exactly when this run has the `nightly` feature, which the test script gives only
//! the runs on a compiler told to accept the API.

use std::env;
use std::fs;
use std::io::Write as _;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

/// The compiled `faultwise` library and the directory of the crates it depends on.
pub struct Artifacts {
    deps: PathBuf,
    rlib: PathBuf,
}

impl Artifacts {
    /// Finds the artifacts beside the running test executable, where cargo puts dependencies.
    pub fn find() -> Self {
        let exe = env::current_exe().expect("the path of the test executable");
        let deps = exe
            .parent()
            .expect("the test executable is in a directory")
            .to_path_buf();
        let provide = cfg!(feature = "nightly");
        let rlib = newest_first(&deps, "libfaultwise-", ".rlib")
            .into_iter()
            .find(|rlib| writes_provide(&deps, rlib) == provide)
            .unwrap_or_else(|| {
                panic!(
                    "no libfaultwise-*.rlib in {} whose plug-in writes provide: {provide}",
                    deps.display()
                )
            });
        Artifacts { deps, rlib }
    }

    /// The same plug-in with the runtime built anew into `out` without its default features,
    /// as `#![no_std]` crates take it: cargo builds it here with them only. The runtime is
    /// compiled in the workspace's edition. Only the compile-fail cases need it.
    #[allow(dead_code)]
    pub fn without_default_features(self, out: &Path) -> Self {
        let prefix = format!("{}faultwise_derive-", env::consts::DLL_PREFIX);
        let derive = newest_first(&self.deps, &prefix, env::consts::DLL_SUFFIX)
            .into_iter()
            .next()
            .unwrap_or_else(|| panic!("no {prefix}* in {}", self.deps.display()));
        let source = Path::new(env!("CARGO_MANIFEST_DIR")).join("../faultwise/src/lib.rs");
        let output = rustc_command()
            .args([
                "--edition",
                "2021",
                "--crate-type",
                "rlib",
                "--crate-name",
                "faultwise",
            ])
            .arg("-L")
            .arg(format!("dependency={}", self.deps.display()))
            .arg("--extern")
            .arg(format!("faultwise_derive={}", derive.display()))
            .arg("--out-dir")
            .arg(out)
            .arg(source)
            .env_remove("RUSTC_BOOTSTRAP")
            .output()
            .expect("rustc runs");
        assert!(
            output.status.success(),
            "the runtime without default features does not build:\n{}",
            String::from_utf8_lossy(&output.stderr)
        );
        Artifacts {
            deps: self.deps,
            rlib: out.join("libfaultwise.rlib"),
        }
    }

    /// rustc set up to compile `case`, which may `use faultwise` like any dependent crate.
    pub fn rustc(&self, case: &Path, source: &str) -> Command {
        let mut rustc = rustc_command();
        rustc
            .args(["--edition", edition(source)])
            .args(["--error-format=human", "--color=never"])
            .arg("-L")
            .arg(format!("dependency={}", self.deps.display()))
            .arg("--extern")
            .arg(format!("faultwise={}", self.rlib.display()))
            .arg(case);
        // A case can then use the compiler's unstable support where this crate does.
        if cfg!(feature = "nightly") {
            rustc.args(["--cfg", "feature=\"nightly\""]);
        }
        rustc
    }
}

/// The `.rs` files of `dir`, sorted so that reports come in a stable order.
pub fn cases(dir: &Path) -> Vec<PathBuf> {
    let mut cases: Vec<PathBuf> = fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", dir.display()))
        .map(|entry| entry.expect("a readable directory entry").path())
        .filter(|path| path.extension().is_some_and(|e| e == "rs"))
        .collect();
    cases.sort();
    assert!(!cases.is_empty(), "no cases in {}", dir.display());
    cases
}

/// The `prefix*suffix` files of `deps`, the most recently built first: builds of other
/// configurations may sit beside this one's.
fn newest_first(deps: &Path, prefix: &str, suffix: &str) -> Vec<PathBuf> {
    let mut found: Vec<_> = fs::read_dir(deps)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", deps.display()))
        .filter_map(Result::ok)
        .filter(|entry| {
            let name = entry.file_name();
            let name = name.to_string_lossy();
            name.starts_with(prefix) && name.ends_with(suffix)
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .collect();
    found.sort_by(|a, b| b.cmp(a));
    found.into_iter().map(|(_, path)| path).collect()
}

/// Whether the plug-in that `rlib` was built with writes `provide`, from its expansion of an item
/// with a backtrace (showing the expansion takes an unstable option, hence `RUSTC_BOOTSTRAP`).
fn writes_provide(deps: &Path, rlib: &Path) -> bool {
    const ITEM: &[u8] = b"#[derive(faultwise::Error, Debug)] #[error(\"e\")] \
                          pub struct E(std::backtrace::Backtrace);";
    let mut rustc = rustc_command()
        .env("RUSTC_BOOTSTRAP", "1")
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "-Zunpretty=expanded",
        ])
        .arg("-L")
        .arg(format!("dependency={}", deps.display()))
        .arg("--extern")
        .arg(format!("faultwise={}", rlib.display()))
        .arg("-")
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::null())
        .spawn()
        .expect("rustc runs");
    rustc
        .stdin
        .take()
        .expect("rustc's input")
        .write_all(ITEM)
        .expect("the item reaches rustc");
    let output = rustc.wait_with_output().expect("rustc ends");
    String::from_utf8_lossy(&output.stdout).contains("fn provide")
}

/// The rustc that cargo builds with.
fn rustc_command() -> Command {
    Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
}

fn edition(source: &str) -> &str {
    source
        .lines()
        .next()
        .and_then(|line| line.strip_prefix("// edition:"))
        .map_or("2021", str::trim)
}
