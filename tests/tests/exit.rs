//! Programs that fail: every `exit/*.rs` is compiled by the real rustc as a binary and run; it
//! must build cleanly, exit with status 1, and print exactly the `.stdout` and `.stderr` files
//! beside it, such as the report that `main` prints of the error it returns.

mod common;

use common::Artifacts;
use std::env;
use std::fs;
use std::path::Path;
use std::process::{self, Command};

#[test]
fn exit() {
    let dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("exit");
    let artifacts = Artifacts::find();
    for case in common::cases(&dir) {
        check(&case, &artifacts);
    }
}

fn check(case: &Path, artifacts: &Artifacts) {
    let name = case.file_stem().unwrap().to_string_lossy().into_owned();
    let source = fs::read_to_string(case).unwrap();
    let exe = env::temp_dir().join(format!("faultwise-exit-{}-{name}", process::id()));
    let build = artifacts
        .rustc(case, &source)
        .args(["--crate-type", "bin", "--crate-name", "exit_case", "-o"])
        .arg(&exe)
        .output()
        .expect("rustc runs");
    let clean = build.status.success() && build.stderr.is_empty();
    let run = clean.then(|| Command::new(&exe).output().expect("the program starts"));
    let _ = fs::remove_file(&exe);
    assert!(
        clean,
        "{name} did not build cleanly:\n{}",
        String::from_utf8_lossy(&build.stderr)
    );
    let run = run.unwrap();
    let expected = |stream| fs::read_to_string(case.with_extension(stream)).unwrap();
    assert_eq!(
        String::from_utf8_lossy(&run.stdout),
        expected("stdout"),
        "{name}: stdout"
    );
    assert_eq!(
        String::from_utf8_lossy(&run.stderr),
        expected("stderr"),
        "{name}: stderr"
    );
    assert_eq!(run.status.code(), Some(1), "{name}: exit status");
}
