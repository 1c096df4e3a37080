//! Detects whether the compiler accepts the unstable error-request feature, which backtrace
//! forwarding (`FaultwiseProvide`) is built on. A nightly compiler, or a stable one with
//! `RUSTC_BOOTSTRAP=1`, compiles the probe below; any other compiler gets the crate without it.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

// The same calls the generated `provide` methods make, so the cfg is set only when they will
// compile too.
const PROBE: &str = r#"
#![feature(error_generic_member_access)]
use std::backtrace::Backtrace;
use std::error::{Error, Request};
use std::fmt;

#[derive(Debug)]
pub struct Probe(Backtrace);

impl fmt::Display for Probe {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("probe")
    }
}

impl Error for Probe {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        request.provide_ref::<Backtrace>(&self.0);
    }
}
"#;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");
    println!("cargo:rustc-check-cfg=cfg(faultwise_provide)");
    if compiler_accepts_provide() {
        println!("cargo:rustc-cfg=faultwise_provide");
    }
}

fn compiler_accepts_provide() -> bool {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let probe = out_dir.join("probe_provide.rs");
    if fs::write(&probe, PROBE).is_err() {
        return false;
    }
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| OsString::from("rustc"));
    let mut cmd = Command::new(rustc);
    cmd.args([
        "--edition=2021",
        "--crate-type=lib",
        "--emit=metadata",
        "--cap-lints=allow",
    ])
    .arg("--crate-name=faultwise_probe")
    .arg("--out-dir")
    .arg(&out_dir)
    .arg(&probe)
    .stdout(Stdio::null())
    .stderr(Stdio::null());
    if let Some(target) = env::var_os("TARGET") {
        cmd.arg("--target").arg(target);
    }
    // The user's flags can forbid features (-Zallow-features) or change the sysroot, so the
    // probe compiles under them as the crate will.
    add_encoded_rustflags(&mut cmd);
    let accepted = cmd.status().map(|s| s.success()).unwrap_or(false);
    remove_probe_outputs(&out_dir, &probe);
    accepted
}

fn add_encoded_rustflags(cmd: &mut Command) {
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        cmd.args(flags.split('\x1f').filter(|f| !f.is_empty()));
    }
}

fn remove_probe_outputs(out_dir: &Path, probe: &Path) {
    let _ = fs::remove_file(probe);
    let _ = fs::remove_file(out_dir.join("libfaultwise_probe.rmeta"));
}
