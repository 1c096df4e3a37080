//! Compile-fail cases: every `ui/*.rs` must be rejected by the real rustc with exactly the
//! diagnostics in the `.stderr` file beside it. rustc is run directly against the `faultwise`
//! library that cargo built for this test, so no other harness is involved.
//!
//! A case may start with `// edition: 2018` to pick its edition (2021 otherwise). The cases in
//! `ui/nightly/` use the compiler's unstable error-request API and run only with the `nightly`
//! feature, on a compiler told to accept it; those in `ui/stable/` expect a plug-in that writes
//! no `provide`, built by a compiler without that API, and run only without the feature; those
//! in `ui/no_std/` are compiled against the runtime without its default `std` feature, built by
//! the harness. Run with `FAULTWISE_BLESS=1` to write the `.stderr` files from what rustc prints.

mod common;

use common::Artifacts;
use std::env;
use std::fmt::Write as _;
use std::fs;
use std::path::Path;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

#[test]
fn ui() {
    run_cases(
        &Path::new(env!("CARGO_MANIFEST_DIR")).join("ui"),
        &Artifacts::find(),
        false,
    );
}

#[cfg(feature = "nightly")]
#[test]
fn ui_nightly() {
    run_cases(
        &Path::new(env!("CARGO_MANIFEST_DIR")).join("ui/nightly"),
        &Artifacts::find(),
        true,
    );
}

#[cfg(not(feature = "nightly"))]
#[test]
fn ui_stable() {
    run_cases(
        &Path::new(env!("CARGO_MANIFEST_DIR")).join("ui/stable"),
        &Artifacts::find(),
        false,
    );
}

/// The cases of `ui/no_std/`, against the runtime without its `std` feature.
#[test]
fn ui_no_std() {
    let out = Path::new(env!("CARGO_TARGET_TMPDIR")).join("runtime-no-default-features");
    run_cases(
        &Path::new(env!("CARGO_MANIFEST_DIR")).join("ui/no_std"),
        &Artifacts::find().without_default_features(&out),
        false,
    );
}

/// Checks every case of `ui_dir` against `artifacts`; `unstable` lets rustc accept unstable
/// features.
fn run_cases(ui_dir: &Path, artifacts: &Artifacts, unstable: bool) {
    let cases = common::cases(ui_dir);
    let bless = env::var_os("FAULTWISE_BLESS").is_some_and(|v| v == "1");

    let failures = Mutex::new(Vec::new());
    let next = AtomicUsize::new(0);
    let workers = thread::available_parallelism()
        .map_or(1, usize::from)
        .min(cases.len());
    thread::scope(|scope| {
        for _ in 0..workers {
            scope.spawn(|| {
                while let Some(case) = cases.get(next.fetch_add(1, Ordering::Relaxed)) {
                    if let Err(report) = check(case, ui_dir, artifacts, bless, unstable) {
                        failures.lock().unwrap().push(report);
                    }
                }
            });
        }
    });
    let mut failures = failures.into_inner().unwrap();
    failures.sort();
    assert!(
        failures.is_empty(),
        "{} of {} compile-fail cases failed:\n\n{}",
        failures.len(),
        cases.len(),
        failures.join("\n")
    );
}

/// Compiles one case; an error is the report of how it went wrong.
fn check(
    case: &Path,
    ui_dir: &Path,
    artifacts: &Artifacts,
    bless: bool,
    unstable: bool,
) -> Result<(), String> {
    let name = case.file_stem().unwrap().to_string_lossy().into_owned();
    let source = fs::read_to_string(case).map_err(|e| format!("{name}: cannot read: {e}"))?;
    let out = env::temp_dir().join(format!("faultwise-ui-{}-{name}.rmeta", std::process::id()));
    let mut rustc = artifacts.rustc(case, &source);
    // The expected diagnostics are a stable compiler's, also when the suite runs with the
    // unstable API allowed, except for the cases that need it.
    if unstable {
        rustc.env("RUSTC_BOOTSTRAP", "1");
    } else {
        rustc.env_remove("RUSTC_BOOTSTRAP");
    }
    let output = rustc
        .args(["--crate-type", "lib", "--emit=metadata", "--crate-name"])
        .arg(name.replace('-', "_"))
        .arg("-o")
        .arg(&out)
        .output()
        .map_err(|e| format!("{name}: cannot run rustc: {e}"))?;
    let _ = fs::remove_file(&out);
    if output.status.success() {
        return Err(format!(
            "{name}: compiled, but a compile-fail case must not\n"
        ));
    }
    let actual = normalize(&String::from_utf8_lossy(&output.stderr), ui_dir);
    let expected_path = case.with_extension("stderr");
    if bless {
        return fs::write(&expected_path, &actual)
            .map_err(|e| format!("{name}: cannot bless: {e}"));
    }
    let expected = fs::read_to_string(&expected_path).unwrap_or_default();
    if normalize(&expected, ui_dir) == actual {
        return Ok(());
    }
    Err(format!(
        "{name}: stderr differs from {} (- expected, + actual):\n{}",
        expected_path.display(),
        diff(&normalize(&expected, ui_dir), &actual)
    ))
}

/// The stderr with the case directory as `$DIR`, no trailing whitespace, and one final newline.
fn normalize(stderr: &str, ui_dir: &Path) -> String {
    let dir = ui_dir.display().to_string();
    let mut text = String::new();
    for line in stderr.replace(&dir, "$DIR").lines() {
        text.push_str(line.trim_end());
        text.push('\n');
    }
    let kept = text.trim_end_matches('\n').len();
    text.truncate(kept);
    text.push('\n');
    text
}

/// A line diff by longest common subsequence; ui outputs are short, so the quadratic table is
/// cheap.
fn diff(expected: &str, actual: &str) -> String {
    let a: Vec<&str> = expected.lines().collect();
    let b: Vec<&str> = actual.lines().collect();
    let mut lcs = vec![vec![0usize; b.len() + 1]; a.len() + 1];
    for i in (0..a.len()).rev() {
        for j in (0..b.len()).rev() {
            lcs[i][j] = if a[i] == b[j] {
                lcs[i + 1][j + 1] + 1
            } else {
                lcs[i + 1][j].max(lcs[i][j + 1])
            };
        }
    }
    let (mut i, mut j) = (0, 0);
    let mut out = String::new();
    while i < a.len() || j < b.len() {
        if i < a.len() && j < b.len() && a[i] == b[j] {
            let _ = writeln!(out, "  {}", a[i]);
            i += 1;
            j += 1;
        } else if j < b.len() && (i == a.len() || lcs[i][j + 1] >= lcs[i + 1][j]) {
            let _ = writeln!(out, "+ {}", b[j]);
            j += 1;
        } else {
            let _ = writeln!(out, "- {}", a[i]);
            i += 1;
        }
    }
    out
}
