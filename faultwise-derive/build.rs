//! Compiles the C++ core (src/**/*.cpp) into a static library with the host's C++ compiler;
//! build/toolchain.rs chooses the compiler, its flags and what to link.
//!
//! The plug-in's own build is part of every cold build of a user's crate, so it is made to be
//! quick: all sources go into one unity file, so that the headers they share are parsed and
//! their templates instantiated once, and that file is compiled by a single compiler. Splitting
//! it for parallel compiles costs a quarter more CPU for each extra part, and other crates'
//! builds use the idle cores anyway. One fixed unit also keeps the plug-in's bytes the same
//! whatever the job count; as it is the only compile, it needs no jobserver tokens beyond the
//! one cargo gives the script. The sources share one translation unit, so their file-local names
//! must not collide. No crate dependencies, and no generic code: this script is compiled on
//! every cold build too.

#[path = "build/toolchain.rs"]
mod toolchain;

use std::env;
use std::fmt::Arguments;
use std::fs;
use std::io::ErrorKind;
use std::mem::ManuallyDrop;
use std::process::{self, Command, Output, Stdio};
use toolchain::{join, parts, Build, Env, Toolchain};

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let out_dir = cargo_var("OUT_DIR");
    let src = path_join(&cargo_var("CARGO_MANIFEST_DIR"), "src");
    // A directory is scanned whole, so new and removed sources count as changes too.
    println!("cargo:rerun-if-changed={src}");
    let host = cargo_var("HOST");
    let opt_level = cargo_var("OPT_LEVEL");
    let mut build = Build {
        host: &host,
        opt_level: &opt_level,
        debug: match env::var("DEBUG") {
            Ok(debug) => debug == "true",
            Err(_) => false,
        },
        crt_static: crt_static(),
        clang_on_path: on_path(if cfg!(windows) {
            "clang++.exe"
        } else {
            "clang++"
        }),
        include_dir: &src,
        out_dir: &out_dir,
    };
    let vars = |name: &str| env::var(name).ok();
    let mut user_env = Env::new(&vars);
    let mut toolchain = Toolchain::select(&build, &mut user_env);
    for name in &user_env.read {
        println!("cargo:rerun-if-env-changed={name}");
    }

    // Apple's archiver writes no timestamps with it; other tools ignore it.
    env::set_var("ZERO_AR_DATE", "1");
    let unity = write_unity(&src, &out_dir);
    let object = path_join(&out_dir, "faultwise_core.o");
    let mut output = run(&toolchain.compile(&unity, &object));
    if !output.status.success() && toolchain.clang_by_default {
        // A clang++ can fail where the system's compiler works: it takes the headers of the
        // newest GCC installed, which may lack its C++ library.
        build.clang_on_path = false;
        toolchain = Toolchain::select(&build, &mut Env::new(&vars));
        output = run(&toolchain.compile(&unity, &object));
        if output.status.success() {
            println!(
                "cargo:warning=clang++ on PATH could not build the C++ core, c++ did \
                 (CXX names the compiler to use)"
            );
        }
    }
    if !output.status.success() {
        show_first_lines(&output);
        let mut compiler = String::new();
        for word in &toolchain.compiler {
            if !compiler.is_empty() {
                compiler.push_str(" ");
            }
            compiler.push_str(word);
        }
        fail(format_args!(
            "the C++ compiler `{compiler}` could not build the plug-in's core, which needs a \
             C++17 compiler: name one in CXX (or CXX_<host triple>, HOST_CXX), its flags in \
             CXXFLAGS"
        ));
    }

    // From scratch: an archiver adds to an existing archive.
    let library = path_join(&out_dir, &toolchain.library);
    let _ = fs::remove_file(&library);
    let output = run(&toolchain.archive(&[object], &library));
    if !output.status.success() {
        show_first_lines(&output);
        fail(format_args!(
            "`{}` could not build the archive of the core (AR chooses the archiver)",
            toolchain.archiver[0]
        ));
    }

    println!("cargo:rustc-link-search=native={out_dir}");
    for lib in &toolchain.link_libs() {
        println!("cargo:rustc-link-lib={lib}");
    }
    for arg in &toolchain.link_args {
        println!("cargo:rustc-link-arg={arg}");
    }
}

/// Whether `program` is a file in one of PATH's directories.
fn on_path(program: &str) -> bool {
    let Some(path) = env::var_os("PATH") else {
        return false;
    };
    for dir in env::split_paths(&path) {
        if dir.join(program).is_file() {
            return true;
        }
    }
    false
}

/// Writes the unity file: every source of `src`, in a fixed order, included by its path under
/// `src` (the compiler finds it through `-I`). An unchanged file is left alone, so that compiler
/// caches keyed on it keep their entries.
fn write_unity(src: &str, out_dir: &str) -> String {
    let mut sources = Vec::new();
    collect_sources(src, "", &mut sources);
    sort(&mut sources);
    let mut text = String::new();
    for source in &sources {
        text.push_str("#include \"");
        text.push_str(source);
        text.push_str("\"\n");
    }
    let path = path_join(out_dir, "faultwise_core.cpp");
    if fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
        if let Err(e) = fs::write(&path, &text) {
            fail(format_args!("cannot write {path}: {e}"));
        }
    }
    path
}

/// Every `.cpp` under `dir`, as a path relative to the source root with `/` between parts.
fn collect_sources(dir: &str, prefix: &str, sources: &mut Vec<String>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(e) => fail(format_args!("cannot read {dir}: {e}")),
    };
    for entry in entries {
        let entry = match entry {
            Ok(entry) => entry,
            Err(e) => fail(format_args!("cannot read {dir}: {e}")),
        };
        let Ok(name) = entry.file_name().into_string() else {
            continue;
        };
        let relative = if prefix.is_empty() {
            name.clone()
        } else {
            join(prefix, "/", &name)
        };
        let is_dir = match entry.file_type() {
            Ok(kind) => kind.is_dir(),
            Err(_) => false,
        };
        if is_dir {
            collect_sources(&path_join(dir, &name), &relative, sources);
        } else if name.ends_with(".cpp") {
            sources.push(relative);
        }
    }
}

/// Insertion sort: a couple of dozen names, and none of std's generic sorting to compile.
fn sort(names: &mut [String]) {
    for i in 1..names.len() {
        let mut j = i;
        while j > 0 && names[j - 1] > names[j] {
            names.swap(j - 1, j);
            j -= 1;
        }
    }
}

/// Runs a command with its output captured; only its failure is shown, and nothing of it
/// otherwise (compilers report progress and warnings that say nothing to the user).
fn run(command: &[String]) -> Output {
    // Never dropped: a Command's drop is a fifth of this script's generic code (its environment
    // map), and the script runs two of them and ends.
    let mut process = ManuallyDrop::new(Command::new(&command[0]));
    for arg in &command[1..] {
        process.arg(arg);
    }
    match process.stdin(Stdio::null()).output() {
        Ok(output) => output,
        Err(e) if e.kind() == ErrorKind::NotFound => fail(format_args!(
            "cannot find `{}`: the plug-in's core needs a C++17 compiler and an archiver; name \
             them in CXX and AR",
            command[0]
        )),
        Err(e) => fail(format_args!("cannot run `{}`: {e}", command[0])),
    }
}

/// The start of a failed command's output: its first errors say what went wrong, and the
/// thousands of lines that may follow them only bury that.
fn show_first_lines(output: &Output) {
    let mut count = 0;
    show_lines(&output.stdout, &mut count);
    show_lines(&output.stderr, &mut count);
    if count > SHOWN {
        eprintln!("... and {} more lines", count - SHOWN);
    }
}

const SHOWN: usize = 40;

/// Shows the lines of `text` (ended by `\n` or `\r\n`) while fewer than SHOWN have been shown,
/// counting them all in `count`.
fn show_lines(text: &[u8], count: &mut usize) {
    let mut start = 0;
    while start < text.len() {
        let mut end = start;
        while end < text.len() && text[end] != b'\n' {
            end += 1;
        }
        *count += 1;
        if *count <= SHOWN {
            let mut line = &text[start..end];
            if let [rest @ .., b'\r'] = line {
                line = rest;
            }
            eprintln!("{}", String::from_utf8_lossy(line));
        }
        start = end + 1;
    }
}

fn cargo_var(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(_) => fail(format_args!("cargo did not set {name}")),
    }
}

/// The host build links the C runtime statically.
fn crt_static() -> bool {
    let features = env::var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
    for feature in &parts(&features, b',') {
        if *feature == "crt-static" {
            return true;
        }
    }
    false
}

fn path_join(dir: &str, name: &str) -> String {
    join(dir, if cfg!(windows) { "\\" } else { "/" }, name)
}

fn fail(message: Arguments) -> ! {
    eprintln!("error: faultwise-derive: {message}");
    process::exit(1)
}
