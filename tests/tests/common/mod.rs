//! What the harnesses that run rustc directly share: where cargo put the `faultwise` library
//! built for this test, and a rustc command that links against it in the edition a case asks
//! for on its first line (`// edition: 2018`; 2021 otherwise).

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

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
        let rlib = newest(&deps, "libfaultwise-", ".rlib");
        Artifacts { deps, rlib }
    }

    /// The same plug-in with the runtime built anew into `out` without its default features,
    /// as `#![no_std]` crates take it: cargo builds it here with them only. The runtime is
    /// compiled in the workspace's edition. Only the compile-fail cases need it.
    #[allow(dead_code)]
    pub fn without_default_features(self, out: &Path) -> Self {
        let derive = newest(
            &self.deps,
            &format!("{}faultwise_derive-", env::consts::DLL_PREFIX),
            env::consts::DLL_SUFFIX,
        );
        let source = Path::new(env!("CARGO_MANIFEST_DIR")).join("../faultwise/src/lib.rs");
        let output = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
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
        let mut rustc = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()));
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

/// The most recently built `prefix*suffix`: stale builds of other configurations may sit beside
/// it.
fn newest(deps: &Path, prefix: &str, suffix: &str) -> PathBuf {
    fs::read_dir(deps)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", deps.display()))
        .filter_map(Result::ok)
        .filter(|entry| {
            let name = entry.file_name();
            let name = name.to_string_lossy();
            name.starts_with(prefix) && name.ends_with(suffix)
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .max()
        .map_or_else(
            || panic!("no {prefix}*{suffix} in {}", deps.display()),
            |(_, path)| path,
        )
}

fn edition(source: &str) -> &str {
    source
        .lines()
        .next()
        .and_then(|line| line.strip_prefix("// edition:"))
        .map_or("2021", str::trim)
}
