//! Crates that must be built on their own, each as its own workspace with its own target
//! directory: cargo unifies the features of one build, and these depend on the runtime crate as
//! no other crate here does.
//!
//! - `no_std/`: a `#![no_std]` library with the runtime as its users take it (without `std`,
//!   with `alloc` for its report, and its boxed source needing none), and its tests from a std
//!   crate in the same build; beside it, the runtime as a `#![no_std]` crate without an
//!   allocator takes it, also with the `core-error` feature, which changes nothing but is still
//!   accepted.
//! - `crate_paths/`: a crate that has the runtime only as a renamed dependency and through a
//!   facade that re-exports it, so that only `#[faultwise(crate = ...)]` makes it build.

use std::env;
use std::path::Path;
use std::process::Command;

/// `cargo test` of the crate in `dir`; panics with cargo's output when it fails.
fn cargo_test(dir: &str) {
    cargo(&["test"], dir, dir);
}

/// cargo with `args` on the manifest in `dir`, in the target directory of the crate in `target`;
/// panics with cargo's output when it fails.
fn cargo(args: &[&str], dir: &str, target: &str) {
    let manifest = Path::new(env!("CARGO_MANIFEST_DIR"))
        .join(dir)
        .join("Cargo.toml");
    let output = Command::new(env::var_os("CARGO").unwrap_or_else(|| "cargo".into()))
        .args(args)
        .args(["--offline", "--color=never", "--manifest-path"])
        .arg(&manifest)
        .arg("--target-dir")
        .arg(Path::new(env!("CARGO_TARGET_TMPDIR")).join(target))
        // The crates are for stable compilers, also when the suite runs with the unstable API
        // allowed; and their builds stay cached across both runs.
        .env_remove("RUSTC_BOOTSTRAP")
        .output()
        .expect("cargo runs");
    assert!(
        output.status.success(),
        "cargo {} of {dir} failed ({}):\n--- stdout\n{}\n--- stderr\n{}",
        args.join(" "),
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn no_std_library() {
    cargo_test("no_std");
}

/// Without `alloc` the runtime names no `alloc` item, so that it links no `alloc` crate, which
/// would ask every program for an allocator. `core-error`, which once named the error traits
/// through core, is still accepted.
#[test]
fn runtime_without_alloc() {
    for features in ["", "core-error"] {
        let args = ["check", "--no-default-features", "--features", features];
        cargo(&args, "../faultwise", "no_std");
    }
}

#[test]
fn renamed_and_re_exported_runtime() {
    cargo_test("crate_paths");
}
