//! Compiles the C++ core (src/**/*.cpp) into a static library with the system C++ compiler.
//!
//! The plug-in's own build is part of every cold build of a user's crate, so it is made to be
//! quick: the optimisation level follows cargo's, and the sources are grouped into as many unity
//! files as cargo gives jobs (balanced by size) and compiled at once, so that the shared headers
//! are parsed once per job rather than once per file. No crate dependencies: the compiler, `ar`
//! and the standard library are all it needs.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};

const LIBRARY: &str = "faultwise_core";

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    let src = PathBuf::from(env_var("CARGO_MANIFEST_DIR")).join("src");
    // A directory is scanned whole, so new and removed sources count as changes too.
    println!("cargo:rerun-if-changed={}", src.display());
    let out_dir = PathBuf::from(env_var("OUT_DIR"));
    let mut sources = Vec::new();
    collect_sources(&src, &mut sources);
    sources.sort();

    let compiler = Compiler::from_env(&src);
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .unwrap_or(1usize);
    let objects = compiler.compile_all(&unity_groups(&sources, jobs), &out_dir);
    archive(&objects, &out_dir);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIBRARY}");
    let stdlib = if env::var("CARGO_CFG_TARGET_OS").as_deref() == Ok("macos") {
        "c++"
    } else {
        "stdc++"
    };
    println!("cargo:rustc-link-lib=dylib={stdlib}");
}

fn env_var(name: &str) -> String {
    env::var(name).unwrap_or_else(|_| fail(&format!("cargo did not set {name}")))
}

fn fail(message: &str) -> ! {
    eprintln!("error: faultwise-derive: {message}");
    std::process::exit(1)
}

/// Every .cpp under `dir`, with its compile weight.
fn collect_sources(dir: &Path, sources: &mut Vec<(PathBuf, u64)>) {
    let entries =
        fs::read_dir(dir).unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())));
    for entry in entries {
        let entry = entry.unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())));
        let path = entry.path();
        let meta = entry
            .metadata()
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", path.display())));
        if meta.is_dir() {
            collect_sources(&path, sources);
            continue;
        }
        if path.extension().and_then(|e| e.to_str()) == Some("cpp") {
            let weight = compile_weight(&path);
            sources.push((path, weight));
        }
    }
}

/// What a source costs to compile, for balancing the groups: its own text and that of every
/// project header it pulls in, directly or not. The compiler generates code for the inline
/// functions and the members of the types those headers declare, so a short source over heavy
/// headers costs far more than its size says. Measured with g++ 12 at -O0 over two groups, the
/// slower group took 10% longer than the other by this estimate, and 20% by file sizes alone.
fn compile_weight(source: &Path) -> u64 {
    let mut seen: Vec<PathBuf> = Vec::new();
    let mut todo = vec![source.to_path_buf()];
    let mut weight = 0;
    while let Some(file) = todo.pop() {
        let Ok(file) = fs::canonicalize(&file) else {
            continue;
        };
        if seen.contains(&file) {
            continue;
        }
        let Ok(text) = fs::read_to_string(&file) else {
            continue;
        };
        weight += text.len() as u64;
        let dir = file.parent().unwrap_or(Path::new(""));
        todo.extend(quoted_includes(&text).map(|name| dir.join(name)));
        seen.push(file);
    }
    weight
}

/// The names in a file's `#include "..."` lines; ours are all relative to the including file.
fn quoted_includes(text: &str) -> impl Iterator<Item = &str> {
    text.lines().filter_map(|line| {
        let rest = line.trim_start().strip_prefix("#include \"")?;
        rest.split('"').next()
    })
}

/// Splits the sources into at most `jobs` groups of similar total weight: heaviest first, each
/// into the lightest group so far.
fn unity_groups(sources: &[(PathBuf, u64)], jobs: usize) -> Vec<Vec<PathBuf>> {
    let mut by_size: Vec<&(PathBuf, u64)> = sources.iter().collect();
    by_size.sort_by(|a, b| b.1.cmp(&a.1).then_with(|| a.0.cmp(&b.0)));
    let mut groups: Vec<(u64, Vec<PathBuf>)> =
        vec![(0, Vec::new()); jobs.clamp(1, sources.len().max(1))];
    for (path, size) in by_size {
        let lightest = groups
            .iter_mut()
            .min_by_key(|g| g.0)
            .expect("at least one group");
        lightest.0 += size;
        lightest.1.push(path.clone());
    }
    groups
        .into_iter()
        .map(|(_, mut files)| {
            files.sort();
            files
        })
        .filter(|files| !files.is_empty())
        .collect()
}

struct Compiler {
    program: OsString,
    args: Vec<String>,
}

impl Compiler {
    fn from_env(include: &Path) -> Self {
        let program = env::var_os("CXX")
            .filter(|c| !c.is_empty())
            .unwrap_or_else(|| "c++".into());
        let mut args = vec![
            "-std=c++17".to_string(),
            "-fPIC".to_string(),
            opt_flag().to_string(),
            format!("-I{}", include.display()),
        ];
        // Line tables only: enough for backtraces, far cheaper to produce than full debug info.
        if env::var("DEBUG").as_deref() == Ok("true") {
            args.push("-g1".to_string());
        }
        if let Ok(flags) = env::var("CXXFLAGS") {
            args.extend(flags.split_whitespace().map(str::to_string));
        }
        Compiler { program, args }
    }

    /// Compiles every group at once, one compiler per group. The sources share translation
    /// units, so their file-local names must not collide; our own CI builds this way too.
    fn compile_all(&self, groups: &[Vec<PathBuf>], out_dir: &Path) -> Vec<PathBuf> {
        let units: Vec<(PathBuf, PathBuf)> = groups
            .iter()
            .enumerate()
            .map(|(i, files)| {
                let object = out_dir.join(format!("unity{i}.o"));
                (write_unity(out_dir, i, files), object)
            })
            .collect();
        let mut failed = false;
        let mut objects = Vec::new();
        for (result, object) in self.run_parallel(&units) {
            match result {
                Ok(()) => objects.push(object),
                Err(output) => {
                    eprintln!("{output}");
                    failed = true;
                }
            }
        }
        if failed {
            fail(&format!(
                "the C++ compiler `{}` failed on the sources above (set CXX to use another)",
                self.program.to_string_lossy()
            ));
        }
        objects
    }

    /// Runs one compiler per (source, object) pair, all at once; gives each its result and
    /// object path, in order. An error carries the compiler's output.
    fn run_parallel(&self, units: &[(PathBuf, PathBuf)]) -> Vec<(Result<(), String>, PathBuf)> {
        let children: Vec<_> = units
            .iter()
            .map(|(source, object)| {
                let child = Command::new(&self.program)
                    .args(&self.args)
                    .arg("-c")
                    .arg(source)
                    .arg("-o")
                    .arg(object)
                    .stdin(Stdio::null())
                    .stdout(Stdio::piped())
                    .stderr(Stdio::piped())
                    .spawn()
                    .unwrap_or_else(|e| {
                        fail(&format!(
                            "cannot run the C++ compiler `{}` (set CXX to choose one): {e}",
                            self.program.to_string_lossy()
                        ))
                    });
                (child, object.clone())
            })
            .collect();
        children
            .into_iter()
            .map(|(child, object)| {
                let output = child
                    .wait_with_output()
                    .unwrap_or_else(|e| fail(&format!("the C++ compiler did not finish: {e}")));
                (status_of(&output), object)
            })
            .collect()
    }
}

fn status_of(output: &Output) -> Result<(), String> {
    if output.status.success() {
        return Ok(());
    }
    Err(format!(
        "{}{}",
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    ))
}

fn opt_flag() -> &'static str {
    match env::var("OPT_LEVEL").as_deref() {
        Ok("1") => "-O1",
        Ok("2" | "3") => "-O2",
        Ok("s" | "z") => "-Os",
        _ => "-O0",
    }
}

fn write_unity(out_dir: &Path, index: usize, files: &[PathBuf]) -> PathBuf {
    let path = out_dir.join(format!("unity{index}.cpp"));
    let mut text = String::new();
    for file in files {
        text.push_str("#include \"");
        text.push_str(&file.display().to_string());
        text.push_str("\"\n");
    }
    // Rewriting an unchanged file would only make the compiler's own caches miss.
    if fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
        fs::write(&path, text)
            .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", path.display())));
    }
    path
}

/// Builds the archive from scratch: objects of an earlier grouping must not linger in it.
fn archive(objects: &[PathBuf], out_dir: &Path) {
    let lib = out_dir.join(format!("lib{LIBRARY}.a"));
    let _ = fs::remove_file(&lib);
    let ar = env::var_os("AR")
        .filter(|a| !a.is_empty())
        .unwrap_or_else(|| "ar".into());
    let output = Command::new(&ar)
        .arg("crs")
        .arg(&lib)
        .args(objects)
        .stdin(Stdio::null())
        .output()
        .unwrap_or_else(|e| {
            fail(&format!(
                "cannot run `{}` (set AR): {e}",
                ar.to_string_lossy()
            ))
        });
    if let Err(text) = status_of(&output) {
        eprintln!("{text}");
        fail(&format!(
            "`{}` could not build {}",
            ar.to_string_lossy(),
            lib.display()
        ));
    }
}
