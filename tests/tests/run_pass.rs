//! Run-pass programs: every `run/*.rs` is compiled by the real rustc as a binary in the edition
//! of its first line (`// edition: 2015`), then run; it must build without a diagnostic and exit
//! with status 0. The programs check their errors with `assert!`, so a wrong Display text, source
//! chain or conversion fails the run. Cargo builds this crate in one edition only, which is why
//! these programs are compiled here.

mod common;

use common::Artifacts;
use std::env;
use std::fs;
use std::path::Path;
use std::process::{self, Command, Output};
use std::thread;

#[test]
fn run_pass() {
    let run_dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("run");
    let cases = common::cases(&run_dir);
    let artifacts = Artifacts::find();
    let mut failures: Vec<String> = thread::scope(|scope| {
        let runs: Vec<_> = cases
            .iter()
            .map(|case| scope.spawn(|| check(case, &artifacts)))
            .collect();
        runs.into_iter()
            .filter_map(|run| run.join().expect("a case's thread does not panic").err())
            .collect()
    });
    failures.sort();
    assert!(
        failures.is_empty(),
        "{} of {} run-pass programs failed:\n\n{}",
        failures.len(),
        cases.len(),
        failures.join("\n")
    );
}

/// Builds and runs one program; an error is the report of how it went wrong.
fn check(case: &Path, artifacts: &Artifacts) -> Result<(), String> {
    let name = case.file_stem().unwrap().to_string_lossy().into_owned();
    let source = fs::read_to_string(case).map_err(|e| format!("{name}: cannot read: {e}"))?;
    let exe = env::temp_dir().join(format!("faultwise-run-{}-{name}", process::id()));
    let build = artifacts
        .rustc(case, &source)
        .args(["--crate-type", "bin", "--crate-name"])
        .arg(name.replace('-', "_"))
        .arg("-o")
        .arg(&exe)
        .output()
        .map_err(|e| format!("{name}: cannot run rustc: {e}"))?;
    // A warning fails the case too: generated code must be clean in every edition.
    let result = if !build.status.success() || !build.stderr.is_empty() {
        Err(report(&name, "did not build cleanly", &build))
    } else {
        match Command::new(&exe).output() {
            Ok(run) if run.status.success() => Ok(()),
            Ok(run) => Err(report(&name, "failed when run", &run)),
            Err(e) => Err(format!("{name}: cannot start the program: {e}\n")),
        }
    };
    let _ = fs::remove_file(&exe);
    result
}

fn report(name: &str, what: &str, output: &Output) -> String {
    format!(
        "{name}: {what} ({}):\n{}{}\n",
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    )
}
