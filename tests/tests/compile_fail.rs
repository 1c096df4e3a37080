//! Compile-fail cases: every `ui/*.rs` must be rejected by the real rustc with exactly the
//! diagnostics in the `.stderr` file beside it. rustc is run directly against the `faultwise`
//! library that cargo built for this test, so no other harness is involved.
//!
//! A case may start with `// edition: 2018` to pick its edition (2021 otherwise). Run with
//! `FAULTWISE_BLESS=1` to write the `.stderr` files from what rustc prints.

use std::env;
use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

#[test]
fn ui() {
    let ui_dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("ui");
    let cases = cases(&ui_dir);
    assert!(!cases.is_empty(), "no cases in {}", ui_dir.display());
    let deps = deps_dir();
    let rlib = newest_rlib(&deps, "libfaultwise-");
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
                    if let Err(report) = check(case, &ui_dir, &deps, &rlib, bless) {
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

fn cases(ui_dir: &Path) -> Vec<PathBuf> {
    let mut cases: Vec<PathBuf> = fs::read_dir(ui_dir)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", ui_dir.display()))
        .map(|entry| entry.expect("a readable directory entry").path())
        .filter(|path| path.extension().is_some_and(|e| e == "rs"))
        .collect();
    cases.sort();
    cases
}

/// Where cargo put this test's dependencies: beside the test executable.
fn deps_dir() -> PathBuf {
    let exe = env::current_exe().expect("the path of the test executable");
    exe.parent()
        .expect("the test executable is in a directory")
        .to_path_buf()
}

/// The most recently built `prefix*.rlib`: stale builds of other configurations may sit beside it.
fn newest_rlib(deps: &Path, prefix: &str) -> PathBuf {
    fs::read_dir(deps)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", deps.display()))
        .filter_map(Result::ok)
        .filter(|entry| {
            let name = entry.file_name();
            let name = name.to_string_lossy();
            name.starts_with(prefix) && name.ends_with(".rlib")
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .max()
        .map_or_else(
            || panic!("no {prefix}*.rlib in {}", deps.display()),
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

/// Compiles one case; an error is the report of how it went wrong.
fn check(case: &Path, ui_dir: &Path, deps: &Path, rlib: &Path, bless: bool) -> Result<(), String> {
    let name = case.file_stem().unwrap().to_string_lossy().into_owned();
    let source = fs::read_to_string(case).map_err(|e| format!("{name}: cannot read: {e}"))?;
    let out = env::temp_dir().join(format!("faultwise-ui-{}-{name}.rmeta", std::process::id()));
    let output = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
        .args(["--edition", edition(&source)])
        .args(["--crate-type", "lib", "--emit=metadata"])
        .args(["--error-format=human", "--color=never"])
        .arg("--crate-name")
        .arg(name.replace('-', "_"))
        .arg("-L")
        .arg(format!("dependency={}", deps.display()))
        .arg("--extern")
        .arg(format!("faultwise={}", rlib.display()))
        .arg("-o")
        .arg(&out)
        .arg(case)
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
