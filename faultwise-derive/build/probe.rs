//! Whether the compiler accepts the unstable error-request API that a derived `provide` method
//! uses. The compiler that builds this plug-in is the one that loads it to expand the user's
//! crates, so its answer holds for them: when it accepts the API (nightly, or a stable compiler
//! under `RUSTC_BOOTSTRAP`), the derive writes `provide`, and lets its own expansion use the API
//! (`allow_internal_unstable`), so that the user's crate needs no feature of its own.
//!
//! The probe compiles, as this crate and under its flags, what that takes: the features, the
//! attribute on a derive and on the macros that the runtime's reports ask errors through, and
//! each use of the API that generated code and those macros make. A compiler that
//! changes the API then fails the probe, and the derive falls back to what it writes on stable,
//! instead of breaking crates that never asked for unstable behaviour. It is asked by compiling,
//! not by the version text, which says nothing of `RUSTC_BOOTSTRAP` and of nightlies that differ.

use super::toolchain::{join, part_end};
use super::{finished, leak, path_join, spawn, var};
use std::fs;
use std::mem::ManuallyDrop;
use std::process::Child;

/// The probe crate: every piece of the API that derived code and the runtime's reports name, in
/// the shapes they use.
const SOURCE: &str = r#"#![feature(allow_internal_unstable, error_generic_member_access)]
#![allow(dead_code, internal_features)]
extern crate proc_macro;

#[derive(Debug)]
struct Probe {
    backtrace: Option<std::backtrace::Backtrace>,
    location: &'static core::panic::Location<'static>,
    source: Option<Box<dyn core::error::Error + Send + Sync>>,
}

impl core::fmt::Display for Probe {
    fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
        f.write_str("probe")
    }
}

impl core::error::Error for Probe {
    fn provide<'a>(&'a self, request: &mut core::error::Request<'a>) {
        request.provide_ref::<core::panic::Location<'static>>(self.location);
        if let Some(source) = &self.source {
            core::error::Error::provide(&**source, request);
        }
        if let Some(backtrace) = &self.backtrace {
            request.provide_ref::<std::backtrace::Backtrace>(backtrace);
        }
    }
}

fn requested(error: &(dyn core::error::Error + 'static)) -> bool {
    let location = core::error::request_ref::<core::panic::Location<'static>>;
    location(error).is_some() || core::error::request_ref::<std::backtrace::Backtrace>(error).is_some()
}

#[allow_internal_unstable(error_generic_member_access)]
#[proc_macro_derive(Probe)]
pub fn probe(_: proc_macro::TokenStream) -> proc_macro::TokenStream {
    proc_macro::TokenStream::new()
}

#[allow_internal_unstable(error_generic_member_access)]
#[proc_macro]
pub fn request(_: proc_macro::TokenStream) -> proc_macro::TokenStream {
    proc_macro::TokenStream::new()
}
"#;

/// The arguments of rustc after the program that compile the probe, as this crate is compiled:
/// under its name, for `RUSTC_BOOTSTRAP=faultwise_derive`, and with cargo's flags for it, for
/// `-Z allow-features`. Metadata only: the checks are all it needs.
const ARGS: [&str; 9] = [
    "--crate-name",
    "faultwise_derive",
    "--crate-type",
    "proc-macro",
    "--edition",
    "2021",
    "--emit",
    "metadata",
    "-o",
];

/// Starts compiling the probe, written to `out_dir`; none when it cannot be written or started,
/// which counts as a compiler without the API. Written as sparingly of std as build.rs, for the
/// same reason.
pub fn start(out_dir: &str, out: &mut String) -> Option<ManuallyDrop<Child>> {
    // The compiler and its flags, the other inputs of the answer, rebuild everything anyway.
    out.push_str("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP\n");
    let source = leak(path_join(out_dir, "faultwise_provide_probe.rs"));
    match fs::write(source, SOURCE) {
        Ok(()) => {}
        Err(_) => return None,
    }
    let mut command = ManuallyDrop::new(Vec::new());
    command.push(match var("RUSTC") {
        Some(rustc) => rustc,
        None => join("rustc", "", ""),
    });
    let mut i = 0;
    while i < ARGS.len() {
        command.push(join(ARGS[i], "", ""));
        i += 1;
    }
    command.push(path_join(out_dir, "faultwise_provide_probe.rmeta"));
    command.push(join(source, "", ""));
    if let Some(flags) = var("CARGO_ENCODED_RUSTFLAGS") {
        let mut start = 0;
        while start < flags.len() {
            let end = part_end(&flags, 0x1f, start);
            if end > start {
                command.push(join(&flags[start..end], "", ""));
            }
            start = end + 1;
        }
    }
    let log = leak(path_join(out_dir, "faultwise_provide_probe.log"));
    match spawn(&command, log) {
        Ok(child) => Some(child),
        Err(_) => None,
    }
}

/// Waits for the probe; where it compiled, the bridge is built with `faultwise_provide`.
pub fn report(probe: Option<ManuallyDrop<Child>>, out: &mut String) {
    if let Some(mut child) = probe {
        if finished(&mut child) {
            out.push_str("cargo:rustc-cfg=faultwise_provide\n");
        }
    }
}
