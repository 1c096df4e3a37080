//! Compiles the C++ core (src/**/*.cpp) into a static library with the host's C++ compiler;
//! build/toolchain.rs chooses the compiler, its flags and what to link.
//!
//! The plug-in's own build is part of every cold build of a user's crate, so it is made to be
//! quick: the sources go into two unity files, so that the headers each half shares are parsed
//! and its templates instantiated once. The first is compiled at once, under the job token
//! cargo gives the script; the second beside it when a second token can be had from cargo's
//! jobserver without waiting, and after it otherwise. The split is fixed, so that the plug-in's
//! bytes never depend on the job count or on which token came when. The sources of a unit share
//! one translation unit, so their file-local names must not collide.
//!
//! This script is compiled before anything else of the plug-in can start, so its compile is on
//! the critical path of every cold build: no crate dependencies, and as little of std as will
//! do, as build/toolchain.rs explains. Hence output gathered in one string and written once
//! rather than `println!` per line (each `format!` shape and argument type is code to compile),
//! a `Command` and a `Child` never dropped (their drop is a map's), errors matched rather than
//! passed on with `?`, and paths and names kept as `&str`, so that each generic std call is
//! compiled for one type.

#[path = "build/toolchain.rs"]
mod toolchain;

#[path = "build/jobserver.rs"]
mod jobserver;

use jobserver::Pipe;
use std::env;
use std::fs::{self, File};
use std::io::{self, ErrorKind, Write};
use std::mem::ManuallyDrop;
use std::path::Path;
use std::process::{self, Child, Command, Stdio};
use std::thread;
use std::time::Duration;
use toolchain::{found, join, part_end, Build, Env, Toolchain};

fn main() {
    // What cargo is told, written at the end.
    let mut out = String::from("cargo:rerun-if-changed=build.rs\n");
    let out_dir = cargo_var("OUT_DIR");
    let src = path_join(&cargo_var("CARGO_MANIFEST_DIR"), "src");
    // A directory is scanned whole, so new and removed sources count as changes too.
    line(&mut out, "cargo:rerun-if-changed=", &src);
    let host = cargo_var("HOST");
    let opt_level = cargo_var("OPT_LEVEL");
    let mut build = Build {
        host: &host,
        opt_level: &opt_level,
        debug: match var("DEBUG") {
            Some(debug) => debug == "true",
            None => false,
        },
        crt_static: crt_static(),
        clang_on_path: on_path("clang++"),
        include_dir: &src,
        out_dir: &out_dir,
    };
    let mut user_env = Env::new(&var, &is_file);
    let mut toolchain = ManuallyDrop::new(Toolchain::select(&build, &mut user_env));
    let read: &[String] = &user_env.read;
    let mut i = 0;
    while i < read.len() {
        line(&mut out, "cargo:rerun-if-env-changed=", &read[i]);
        i += 1;
    }

    // Apple's archiver writes no timestamps with it; other tools ignore it.
    env::set_var("ZERO_AR_DATE", "1");
    let units = write_units(&src, &out_dir);
    let objects = [
        path_join(&out_dir, "faultwise_core_1.o"),
        path_join(&out_dir, "faultwise_core_2.o"),
    ];
    let logs = [
        path_join(&out_dir, "faultwise_core_1.log"),
        path_join(&out_dir, "faultwise_core_2.log"),
    ];
    let mut pipe = None;
    if let Some(flags) = var("CARGO_MAKEFLAGS") {
        if let Some(jobserver) = toolchain::jobserver(&flags) {
            pipe = Pipe::open(&jobserver);
        }
    }
    let mut failed = compile(&toolchain, &units, &objects, &logs, &pipe);
    if failed < 2 && toolchain.clang_by_default {
        // A clang++ can fail where the system's compiler works: it takes the headers of the
        // newest GCC installed, which may lack its C++ library.
        build.clang_on_path = false;
        toolchain = ManuallyDrop::new(Toolchain::select(&build, &mut Env::new(&var, &is_file)));
        failed = compile(&toolchain, &units, &objects, &logs, &pipe);
        if failed == 2 {
            out.push_str(
                "cargo:warning=clang++ on PATH could not build the C++ core, c++ did \
                 (CXX names the compiler to use)\n",
            );
        }
    }
    if failed < 2 {
        show_first_lines(&logs[failed]);
        let mut compiler = String::new();
        let words: &[String] = &toolchain.compiler;
        let mut i = 0;
        while i < words.len() {
            if i > 0 {
                compiler.push_str(" ");
            }
            compiler.push_str(&words[i]);
            i += 1;
        }
        fail(&[
            "the C++ compiler `",
            &compiler,
            "` could not build the plug-in's core, which needs a C++17 compiler: name one in \
             CXX (or CXX_<host triple>, HOST_CXX), its flags in CXXFLAGS",
        ]);
    }

    // From scratch: an archiver adds to an existing archive.
    let library = path_join(&out_dir, &toolchain.library);
    let _ = fs::remove_file(library.as_str());
    let log = path_join(&out_dir, "faultwise_core_ar.log");
    if !finished(&mut start(&toolchain.archive(&objects, &library), &log)) {
        show_first_lines(&log);
        fail(&[
            "`",
            &toolchain.archiver[0],
            "` could not build the archive of the core (AR chooses the archiver)",
        ]);
    }

    line(&mut out, "cargo:rustc-link-search=native=", &out_dir);
    let libs = toolchain.link_libs();
    let mut i = 0;
    while i < libs.len() {
        line(&mut out, "cargo:rustc-link-lib=", &libs[i]);
        i += 1;
    }
    let args: &[String] = &toolchain.link_args;
    let mut i = 0;
    while i < args.len() {
        line(&mut out, "cargo:rustc-link-arg=", &args[i]);
        i += 1;
    }
    let _ = io::stdout().write_all(out.as_bytes());
}

/// Adds `key` and `value` to `out` as one line.
fn line(out: &mut String, key: &str, value: &str) {
    out.push_str(key);
    out.push_str(value);
    out.push_str("\n");
}

/// A variable of the environment, if it is set and text.
fn var(name: &str) -> Option<String> {
    match env::var(name) {
        Ok(value) => Some(value),
        Err(_) => None,
    }
}

fn is_file(path: &str) -> bool {
    Path::new(path).is_file()
}

/// Whether `program` is a file in one of PATH's directories, an empty one being the current
/// directory. Only asked where the host is not Windows, which never takes clang++ by default.
fn on_path(program: &str) -> bool {
    if cfg!(windows) {
        return false;
    }
    let Some(path) = var("PATH") else {
        return false;
    };
    let mut start = 0;
    while start <= path.len() {
        let end = part_end(&path, b':', start);
        let file = if start == end {
            join(program, "", "")
        } else {
            path_join(&path[start..end], program)
        };
        if is_file(&file) {
            return true;
        }
        start = end + 1;
    }
    false
}

/// The sources of the first unit: the syntax layer, the base types, the wire format and the C
/// entry, against the system's model and expansion in the second. Each half shares its headers
/// and instantiations mostly within itself: measured with clang++ -O0, the two cost 9% more
/// instructions than one unit (halves by name 12%), and the larger is 55% of the whole.
const FIRST_UNIT: [&str; 4] = ["base/", "syntax/", "lib.cpp", "wire.cpp"];

/// Writes the two unity files: every source of `src`, in a fixed order, included by its path
/// under `src` (the compiler finds it through `-I`). An unchanged file is left alone, so that
/// compiler caches keyed on it keep their entries.
fn write_units(src: &str, out_dir: &str) -> [String; 2] {
    let mut sources = Vec::new();
    collect_sources(src, "", &mut sources);
    sort(&mut sources);
    let mut texts = [String::new(), String::new()];
    let mut i = 0;
    while i < sources.len() {
        let source: &str = &sources[i];
        let mut unit = 1;
        let mut j = 0;
        while j < FIRST_UNIT.len() {
            if found(source, 0, FIRST_UNIT[j], false) {
                unit = 0;
            }
            j += 1;
        }
        texts[unit].push_str("#include \"");
        texts[unit].push_str(source);
        texts[unit].push_str("\"\n");
        i += 1;
    }
    [
        write_unit(path_join(out_dir, "faultwise_core_1.cpp"), &texts[0]),
        write_unit(path_join(out_dir, "faultwise_core_2.cpp"), &texts[1]),
    ]
}

fn write_unit(path: String, text: &str) -> String {
    let same = match fs::read(path.as_str()) {
        Ok(old) => old == text.as_bytes(),
        Err(_) => false,
    };
    if !same {
        if let Err(e) = fs::write(path.as_str(), text) {
            fail(&["cannot write ", &path, ": ", &e.to_string()]);
        }
    }
    path
}

/// Every `.cpp` under `dir`, as a path relative to the source root with `/` between parts.
fn collect_sources(dir: &str, prefix: &str, sources: &mut Vec<String>) {
    let mut entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(e) => fail(&["cannot read ", dir, ": ", &e.to_string()]),
    };
    while let Some(entry) = entries.next() {
        let entry = match entry {
            Ok(entry) => entry,
            Err(e) => fail(&["cannot read ", dir, ": ", &e.to_string()]),
        };
        let Ok(name) = entry.file_name().into_string() else {
            continue;
        };
        let relative = if prefix.is_empty() {
            join(&name, "", "")
        } else {
            join(prefix, "/", &name)
        };
        let is_dir = match entry.file_type() {
            Ok(kind) => kind.is_dir(),
            Err(_) => false,
        };
        if is_dir {
            collect_sources(&path_join(dir, &name), &relative, sources);
        } else if name.len() > 4 && found(&name, name.len() - 4, ".cpp", false) {
            sources.push(relative);
        }
    }
}

/// Insertion sort by bytes: a couple of dozen names, and none of std's generic sorting or
/// comparison to compile.
fn sort(names: &mut [String]) {
    let mut i = 1;
    while i < names.len() {
        let mut j = i;
        while j > 0 && after(&names[j - 1], &names[j]) {
            names.swap(j - 1, j);
            j -= 1;
        }
        i += 1;
    }
}

/// Whether `a` sorts after `b`, byte by byte.
fn after(a: &str, b: &str) -> bool {
    let a = a.as_bytes();
    let b = b.as_bytes();
    let mut i = 0;
    while i < a.len() && i < b.len() {
        if a[i] != b[i] {
            return a[i] > b[i];
        }
        i += 1;
    }
    a.len() > b.len()
}

/// How often the script looks for a free token while the first unit compiles.
const POLL: Duration = Duration::from_millis(5);

/// Compiles the two units into their objects, each compiler's output into its log: the first
/// at once, the second beside it from the moment a second token is free, or after the first if
/// none is before it ends. The unit that failed, 2 if none did.
fn compile(
    toolchain: &Toolchain,
    units: &[String; 2],
    objects: &[String; 2],
    logs: &[String; 2],
    pipe: &Option<Pipe>,
) -> usize {
    let mut first = start(&toolchain.compile(&units[0], &objects[0]), &logs[0]);
    let second_command = toolchain.compile(&units[1], &objects[1]);
    let mut token = None;
    if let Some(pipe) = pipe {
        token = pipe.try_take();
        while token.is_none() && running(&mut first) {
            thread::sleep(POLL);
            token = pipe.try_take();
        }
    }
    let mut second = None;
    if token.is_some() {
        match spawn(&second_command, &logs[1]) {
            Ok(child) => second = Some(child),
            Err(e) => {
                drop(token);
                finished(&mut first);
                cannot_run(&second_command[0], &e);
            }
        }
    }
    let first_built = finished(&mut first);
    // Whichever compile is left runs under the script's own token.
    drop(token);
    let second_built = match second {
        Some(mut child) => finished(&mut child),
        None => first_built && finished(&mut start(&second_command, &logs[1])),
    };
    if !first_built {
        0
    } else if !second_built {
        1
    } else {
        2
    }
}

/// Starts a command with its output, stdout and stderr together, written to `log`: only a
/// failure's output is shown, as compilers report progress and warnings that say nothing to
/// the user. Files rather than pipes, so that a command is never stalled on output that the
/// script is not reading while it waits on another. Neither the command nor its handle is
/// ever dropped: a Command's drop is a fifth of this script's generic code (its environment
/// map), and the script runs a few and ends.
pub fn spawn(command: &[String], log: &str) -> io::Result<ManuallyDrop<Child>> {
    let stdout = match File::create(log) {
        Ok(file) => file,
        Err(e) => return Err(e),
    };
    let stderr = match stdout.try_clone() {
        Ok(file) => file,
        Err(e) => return Err(e),
    };
    let program: &str = &command[0];
    let mut process = ManuallyDrop::new(Command::new(program));
    let mut i = 1;
    while i < command.len() {
        let arg: &str = &command[i];
        process.arg(arg);
        i += 1;
    }
    process
        .stdin(Stdio::null())
        .stdout(Stdio::from(stdout))
        .stderr(Stdio::from(stderr));
    match process.spawn() {
        Ok(child) => Ok(ManuallyDrop::new(child)),
        Err(e) => Err(e),
    }
}

/// The command started, or the script's end.
pub fn start(command: &[String], log: &str) -> ManuallyDrop<Child> {
    match spawn(command, log) {
        Ok(child) => child,
        Err(e) => cannot_run(&command[0], &e),
    }
}

fn cannot_run(program: &str, e: &io::Error) -> ! {
    if e.kind() == ErrorKind::NotFound {
        fail(&[
            "cannot find `",
            program,
            "`: the plug-in's core needs a C++17 compiler and an archiver; name them in CXX \
             and AR",
        ])
    }
    fail(&["cannot run `", program, "`: ", &e.to_string()])
}

/// Whether the command has not ended yet.
fn running(child: &mut Child) -> bool {
    matches!(child.try_wait(), Ok(None))
}

/// Waits for the command to end; whether it succeeded.
pub fn finished(child: &mut Child) -> bool {
    match child.wait() {
        Ok(status) => status.success(),
        Err(_) => false,
    }
}

/// The start of a failed command's output: its first errors say what went wrong, and the
/// thousands of lines that may follow them only bury that.
fn show_first_lines(log: &str) {
    let text = match fs::read(log) {
        Ok(text) => text,
        Err(_) => Vec::new(),
    };
    let count = show_lines(&text);
    if count > SHOWN {
        // The count in decimal, from its last digit.
        let mut digits = [0; 20];
        let mut at = digits.len();
        let mut rest = count - SHOWN;
        while rest > 0 {
            at -= 1;
            digits[at] = b'0' + (rest % 10) as u8;
            rest /= 10;
        }
        let mut stderr = io::stderr();
        let _ = stderr.write_all(b"... and ");
        let _ = stderr.write_all(&digits[at..digits.len()]);
        let _ = stderr.write_all(b" more lines\n");
    }
}

const SHOWN: usize = 40;

/// Shows the first SHOWN lines of `text` (ended by `\n` or `\r\n`); how many lines it has.
fn show_lines(text: &[u8]) -> usize {
    let mut stderr = io::stderr();
    let mut count = 0;
    let mut start = 0;
    while start < text.len() {
        let mut end = start;
        while end < text.len() && text[end] != b'\n' {
            end += 1;
        }
        count += 1;
        if count <= SHOWN {
            let mut line_end = end;
            if line_end > start && text[line_end - 1] == b'\r' {
                line_end -= 1;
            }
            let _ = stderr.write_all(&text[start..line_end]);
            let _ = stderr.write_all(b"\n");
        }
        start = end + 1;
    }
    count
}

fn cargo_var(name: &str) -> String {
    match var(name) {
        Some(value) => value,
        None => fail(&["cargo did not set ", name]),
    }
}

/// The host build links the C runtime statically.
fn crt_static() -> bool {
    let Some(features) = var("CARGO_CFG_TARGET_FEATURE") else {
        return false;
    };
    let mut start = 0;
    while start < features.len() {
        let end = part_end(&features, b',', start);
        if &features[start..end] == "crt-static" {
            return true;
        }
        start = end + 1;
    }
    false
}

fn path_join(dir: &str, name: &str) -> String {
    join(dir, if cfg!(windows) { "\\" } else { "/" }, name)
}

/// Reports an error made of `parts` and ends the script.
fn fail(parts: &[&str]) -> ! {
    let mut message = String::from("error: faultwise-derive: ");
    let mut i = 0;
    while i < parts.len() {
        message.push_str(parts[i]);
        i += 1;
    }
    message.push_str("\n");
    let _ = io::stderr().write_all(message.as_bytes());
    process::exit(1)
}
