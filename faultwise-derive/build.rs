//! Compiles the C++ core (src/**/*.cpp) into a static library with the host's C++ compiler;
//! build/toolchain.rs chooses the compiler, its flags and what to link.
//!
//! The plug-in's own build is part of every cold build of a user's crate, so it is made to be
//! quick: the sources are compiled as two unity files (build/faultwise_core_*.cpp, which say how
//! they split them), so that the headers each half shares are parsed and its templates
//! instantiated once. The first is compiled at once, under the job token cargo gives the
//! script; the second beside it when a second token can be had from cargo's jobserver without
//! waiting, and after it otherwise. The split is fixed, so that the plug-in's bytes never
//! depend on the job count or on which token came when.
//!
//! This script is compiled before anything else of the plug-in can start, so its compile is on
//! the critical path of every cold build: no crate dependencies, and as little of std as will
//! do, as build/toolchain.rs explains. Hence unity files kept in the source tree rather than
//! written by walking it (the walk, sort and comparison were a tenth of this script's compile),
//! output gathered in one string and written once rather than `println!` per line (each
//! `format!` shape and argument type is code to compile), a `Command` and a `Child` never
//! dropped (their drop is a map's), errors matched rather than passed on with `?`, paths and
//! names kept as `&str`, so that each generic std call is compiled for one type (strings made by
//! toolchain.rs's `join`, not also `String::from`), and `main`'s texts leaked or never dropped:
//! the script runs once and ends, and a function with values to drop has cleanup code for each
//! call it makes, should that call unwind.
//!
//! What is left costs in proportion to the code: `-Z time-passes` and each function stubbed in
//! turn show no function whose checks grow out of proportion (`main`'s borrow check is 2 ms of
//! the crate's 20), so a line less is the only saving left, and a line more is a cost.

#[path = "build/toolchain.rs"]
mod toolchain;

#[path = "build/jobserver.rs"]
mod jobserver;

#[path = "build/probe.rs"]
mod probe;

use jobserver::Pipe;
use std::env;
use std::fs::{self, File};
use std::io::{self, Write};
use std::mem::ManuallyDrop;
use std::path::Path;
use std::process::{self, Child, Command, Stdio};
use std::thread;
use std::time::Duration;
use toolchain::{join, part_end, Build, Env, Toolchain};

fn main() {
    // What cargo is told, written at the end. A directory is scanned whole, so new and removed
    // sources count as changes too.
    let mut out = ManuallyDrop::new(join(
        "cargo:rerun-if-changed=build.rs\ncargo:rerun-if-changed=build\n",
        "cargo:rerun-if-changed=src\n",
        "",
    ));
    let out_dir = cargo_var("OUT_DIR");
    let manifest_dir = cargo_var("CARGO_MANIFEST_DIR");
    let src = leak(path_join(manifest_dir, "src"));
    let host = cargo_var("HOST");
    let opt_level = cargo_var("OPT_LEVEL");
    let mut build = Build {
        host,
        opt_level,
        debug: match var("DEBUG") {
            Some(debug) => debug == "true",
            None => false,
        },
        crt_static: crt_static(),
        clang_on_path: on_path("clang++"),
        include_dir: src,
        out_dir,
    };
    let mut user_env = ManuallyDrop::new(Env::new(&var, &is_file));
    let mut toolchain = ManuallyDrop::new(Toolchain::select(&build, &mut user_env));
    lines(&mut out, "cargo:rerun-if-env-changed=", &user_env.read);

    // Apple's archiver, which knows no `D` (see toolchain.rs), writes no timestamps with it.
    #[cfg(target_vendor = "apple")]
    env::set_var("ZERO_AR_DATE", "1");
    let units = [
        leak(path_join(manifest_dir, "build/faultwise_core_1.cpp")),
        leak(path_join(manifest_dir, "build/faultwise_core_2.cpp")),
    ];
    let objects = ManuallyDrop::new([
        path_join(out_dir, "faultwise_core_1.o"),
        path_join(out_dir, "faultwise_core_2.o"),
    ]);
    let logs = [
        leak(path_join(out_dir, "faultwise_core_1.log")),
        leak(path_join(out_dir, "faultwise_core_2.log")),
    ];
    let mut pipe = ManuallyDrop::new(None);
    if let Some(flags) = var("CARGO_MAKEFLAGS") {
        if let Some(jobserver) = toolchain::jobserver(leak(flags)) {
            pipe = ManuallyDrop::new(Pipe::open(&jobserver));
        }
    }
    // Started before the C++ compiles and waited for after them, so that it costs no time.
    let provide_probe = probe::start(out_dir, &mut out);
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
        show_first_lines(logs[failed]);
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
    let library = leak(path_join(out_dir, &toolchain.library));
    let _ = fs::remove_file(library);
    let log = leak(path_join(out_dir, "faultwise_core_ar.log"));
    let archive = ManuallyDrop::new(toolchain.archive(&*objects, library));
    if !finished(&mut start(&archive, log)) {
        show_first_lines(log);
        fail(&[
            "`",
            &toolchain.archiver[0],
            "` could not build the archive of the core (AR chooses the archiver)",
        ]);
    }

    probe::report(provide_probe, &mut out);
    line(&mut out, "cargo:rustc-link-search=native=", out_dir);
    let libs = ManuallyDrop::new(toolchain.link_libs());
    lines(&mut out, "cargo:rustc-link-lib=", &libs);
    lines(&mut out, "cargo:rustc-link-arg=", &toolchain.link_args);
    let _ = io::stdout().write_all(out.as_bytes());
}

/// Adds `key` and `value` to `out` as one line.
fn line(out: &mut String, key: &str, value: &str) {
    out.push_str(key);
    out.push_str(value);
    out.push_str("\n");
}

/// A line of `key` and each of `values`.
fn lines(out: &mut String, key: &str, values: &[String]) {
    let mut i = 0;
    while i < values.len() {
        line(out, key, &values[i]);
        i += 1;
    }
}

/// `text`, never to be freed.
fn leak(text: String) -> &'static str {
    text.leak()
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

/// How often the script looks for a free token while the first unit compiles.
const POLL: Duration = Duration::from_millis(5);

/// Compiles the two units into their objects, each compiler's output into its log: the first
/// at once, the second beside it from the moment a second token is free, or after the first if
/// none is before it ends. The unit that failed, 2 if none did.
fn compile(
    toolchain: &Toolchain,
    units: &[&str; 2],
    objects: &[String; 2],
    logs: &[&str; 2],
    pipe: &Option<Pipe>,
) -> usize {
    let first_command = ManuallyDrop::new(toolchain.compile(units[0], &objects[0]));
    let mut first = start(&first_command, logs[0]);
    let second_command = ManuallyDrop::new(toolchain.compile(units[1], &objects[1]));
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
        match spawn(&second_command, logs[1]) {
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
        None => first_built && finished(&mut start(&second_command, logs[1])),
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
fn spawn(command: &[String], log: &str) -> io::Result<ManuallyDrop<Child>> {
    // The files are not dropped either: a File's drop checks its descriptor and formats a
    // message should the check fail, and either file is the command's once it starts.
    let stdout = match File::create(log) {
        Ok(file) => ManuallyDrop::new(file),
        Err(e) => return Err(e),
    };
    let stderr = match stdout.try_clone() {
        Ok(file) => ManuallyDrop::new(file),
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
        .stdout(Stdio::from(ManuallyDrop::into_inner(stdout)))
        .stderr(Stdio::from(ManuallyDrop::into_inner(stderr)));
    match process.spawn() {
        Ok(child) => Ok(ManuallyDrop::new(child)),
        Err(e) => Err(e),
    }
}

/// The command started, or the script's end.
fn start(command: &[String], log: &str) -> ManuallyDrop<Child> {
    match spawn(command, log) {
        Ok(child) => child,
        Err(e) => cannot_run(&command[0], &e),
    }
}

/// What the script says when a command cannot be started. The error's number rather than its
/// text or its kind: io::Error's text is std's formatting machinery, measured at 4% of this
/// script's compile, and its kind another 5%. The numbers that mean a missing program (on
/// Windows also a missing directory) and a refusal are the same on every Unix.
fn cannot_run(program: &str, e: &io::Error) -> ! {
    let number = match e.raw_os_error() {
        Some(number) => number,
        None => fail(&["cannot run `", program, "`"]),
    };
    if number == 2 || (cfg!(windows) && number == 3) {
        fail(&[
            "cannot find `",
            program,
            "`: the plug-in's core needs a C++17 compiler and an archiver; name them in CXX \
             and AR",
        ])
    }
    if (cfg!(windows) && number == 5) || (!cfg!(windows) && (number == 1 || number == 13)) {
        fail(&["cannot run `", program, "`: permission denied"])
    }
    let mut code = String::new();
    decimal(&mut code, number as usize);
    fail(&["cannot run `", program, "`: os error ", &code])
}

/// Whether the command has not ended yet.
fn running(child: &mut Child) -> bool {
    matches!(child.try_wait(), Ok(None))
}

/// Waits for the command to end; whether it succeeded.
fn finished(child: &mut Child) -> bool {
    match child.wait() {
        Ok(status) => status.success(),
        Err(_) => false,
    }
}

/// The start of a failed command's output, its first SHOWN lines: its first errors say what went
/// wrong, and the thousands of lines that may follow them only bury that.
fn show_first_lines(log: &str) {
    // Kept, error and all: their drops are code to compile for a path that ends the script.
    let read = ManuallyDrop::new(fs::read(log));
    let text: &[u8] = match &*read {
        Ok(text) => text,
        Err(_) => &[],
    };
    let mut lines = 0;
    let mut shown = text.len();
    let mut i = 0;
    while i < text.len() {
        if text[i] == b'\n' || i + 1 == text.len() {
            lines += 1;
            if lines == SHOWN {
                shown = i + 1;
            }
        }
        i += 1;
    }
    let mut stderr = io::stderr();
    let _ = stderr.write_all(&text[0..shown]);
    if shown > 0 && text[shown - 1] != b'\n' {
        let _ = stderr.write_all(b"\n");
    }
    if lines > SHOWN {
        let mut more = join("... and ", "", "");
        decimal(&mut more, lines - SHOWN);
        more.push_str(" more lines\n");
        let _ = stderr.write_all(more.as_bytes());
    }
}

const SHOWN: usize = 40;

/// Adds `number` to `text` in decimal: a digit as a slice of a text, as `String::push` of a
/// `char` is UTF-8's encoder to compile.
fn decimal(text: &mut String, number: usize) {
    if number >= 10 {
        decimal(text, number / 10);
    }
    let digit = number % 10;
    text.push_str(&"0123456789"[digit..digit + 1]);
}

fn cargo_var(name: &str) -> &'static str {
    match var(name) {
        Some(value) => leak(value),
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
    let mut message = join("error: faultwise-derive: ", "", "");
    let mut i = 0;
    while i < parts.len() {
        message.push_str(parts[i]);
        i += 1;
    }
    message.push_str("\n");
    let _ = io::stderr().write_all(message.as_bytes());
    process::exit(1)
}
