//! The C++ toolchain that builds the core, chosen from the host triple and the environment by the
//! conventions build scripts across the ecosystem follow, so that users' CI, cross setups and
//! compiler caches work unchanged. A proc macro runs inside the compiler, so everything follows
//! the host, never the target. Pure: the environment comes in as a function and commands go out
//! as text, so that the choice for every platform is checked on any machine.
//!
//! build.rs compiles this file on every cold build, before anything else of the plug-in can
//! start. At opt-level 0 rustc compiles into the script every std function that it calls, down
//! to `str::len`, once for each type a generic one is called with (`starts_with`, `trim`, `for`
//! over a vector, `?`, `to_string`, each `format!` shape), at a cost per function whatever its
//! size. So this file reaches std through a handful of calls (a `String` built by `push_str`, a
//! `Vec<String>` grown by `push`, `str` compared with `==` and sliced by a range) and does the
//! rest on bytes, in loops that index slices: a "simpler" std call here is a dozen more
//! functions to compile (rustc's `-Z print-mono-items` lists them).

/// What cargo and the machine tell the build script.
pub struct Build<'a> {
    /// The host triple: a proc macro is always built for it.
    pub host: &'a str,
    /// cargo's `OPT_LEVEL`: 0, 1, 2, 3, s or z.
    pub opt_level: &'a str,
    /// cargo's `DEBUG`: whether the profile wants debug info.
    pub debug: bool,
    /// The host build links the C runtime statically (`crt-static` among its target features).
    pub crt_static: bool,
    /// `clang++` is on PATH, to be taken when the user names no compiler.
    pub clang_on_path: bool,
    /// The directory of the core's sources and headers.
    pub include_dir: &'a str,
    /// cargo's `OUT_DIR`, where the objects and the archive go.
    pub out_dir: &'a str,
}

/// The user's environment, and which paths name files. It records every variable it is asked
/// for, so that cargo builds again when one of them changes.
pub struct Env<'a> {
    vars: &'a dyn Fn(&str) -> Option<String>,
    is_file: &'a dyn Fn(&str) -> bool,
    pub read: Vec<String>,
}

impl<'a> Env<'a> {
    pub fn new(
        vars: &'a dyn Fn(&str) -> Option<String>,
        is_file: &'a dyn Fn(&str) -> bool,
    ) -> Env<'a> {
        Env {
            vars,
            is_file,
            read: Vec::new(),
        }
    }

    fn var(&mut self, name: &str) -> Option<String> {
        push(&mut self.read, name);
        (self.vars)(name)
    }

    /// A tool setting for the host: `NAME_<host>`, `NAME_<host_with_underscores>`, `HOST_NAME`,
    /// then `NAME`; the first one set wins, even when blank.
    fn host_var(&mut self, name: &str, host: &str) -> Option<String> {
        let value = self.var(&join(name, "_", host));
        if value.is_some() {
            return value;
        }
        // The host's parts joined by `_` in place of `-`.
        let mut key = join(name, "", "");
        let mut start = 0;
        while start <= host.len() {
            let end = part_end(host, b'-', start);
            key.push_str("_");
            key.push_str(&host[start..end]);
            start = end + 1;
        }
        let value = self.var(&key);
        if value.is_some() {
            return value;
        }
        let value = self.var(&join("HOST", "_", name));
        if value.is_some() {
            return value;
        }
        self.var(name)
    }

    /// A tool as program and arguments (`CXX="ccache g++"`); none where unset or blank. A value
    /// that names a file is that program whole, as Windows' paths have spaces
    /// (`C:\Program Files\LLVM\bin\clang-cl.exe`).
    fn host_tool(&mut self, name: &str, host: &str) -> Option<Vec<String>> {
        let Some(value) = self.host_var(name, host) else {
            return None;
        };
        let (start, end) = trimmed(&value);
        let value = &value[start..end];
        let tool = if !value.is_empty() && (self.is_file)(value) {
            one(value)
        } else {
            words(value)
        };
        if tool.is_empty() {
            None
        } else {
            Some(tool)
        }
    }
}

/// How to build the core and link it: commands as program and arguments.
pub struct Toolchain {
    /// The compiler and the arguments its variable came with.
    pub compiler: Vec<String>,
    /// Flags of every compile: ours, then the user's, so that theirs win where they overlap.
    pub flags: Vec<String>,
    /// The archiver, its arguments and the mode it builds the archive in.
    pub archiver: Vec<String>,
    /// The archive's file name, as the host's linker looks for it.
    pub library: String,
    /// The `cargo:rustc-link-lib` value of the C++ runtime, if one is linked.
    stdlib: Option<String>,
    /// What the plug-in's link is given, as `cargo:rustc-link-arg` values.
    pub link_args: Vec<String>,
    /// The compiler is clang++ from PATH, our choice and not the user's.
    pub clang_by_default: bool,
    msvc: bool,
    /// The archiver takes lib.exe's arguments.
    lib_exe: bool,
}

/// The name the core's archive is linked by.
const LIBRARY: &str = "faultwise_core";

/// What the choice needs to know of the host triple.
struct Host<'a> {
    triple: &'a str,
    arch: &'a str,
    windows: bool,
    /// Windows with Microsoft's tools.
    msvc: bool,
    apple: bool,
    android: bool,
    /// clang is the system's compiler: `c++` is clang, and its runtime libc++.
    clang_system: bool,
    /// Linux or a BSD: ELF objects, and a GNU-style linker behind `cc`.
    elf: bool,
}

impl<'a> Host<'a> {
    fn parse(triple: &'a str) -> Host<'a> {
        let mut host = Host {
            triple,
            arch: &triple[0..part_end(triple, b'-', 0)],
            windows: false,
            msvc: false,
            apple: false,
            android: false,
            clang_system: false,
            elf: false,
        };
        let mut start = 0;
        while start <= triple.len() {
            let end = part_end(triple, b'-', start);
            match &triple[start..end] {
                "windows" => host.windows = true,
                "msvc" => host.msvc = true,
                "apple" => host.apple = true,
                "android" | "androideabi" => host.android = true,
                "linux" | "netbsd" | "dragonfly" => host.elf = true,
                "freebsd" | "openbsd" => {
                    host.clang_system = true;
                    host.elf = true;
                }
                _ => {}
            }
            start = end + 1;
        }
        host.clang_system |= host.apple;
        host
    }
}

// No derived traits: deriving costs the script's compile more than `matches!` does.
enum Family {
    Gnu,
    Clang,
    Msvc,
}

/// Compiler caches and distributors that may precede the compiler in `CXX`.
const WRAPPERS: [&str; 5] = ["ccache", "sccache", "distcc", "icecc", "cachepot"];

impl Toolchain {
    pub fn select(build: &Build, env: &mut Env) -> Toolchain {
        let host = Host::parse(build.host);
        let user_compiler = env.host_tool("CXX", build.host);
        let clang_by_default = user_compiler.is_none() && build.clang_on_path && !host.windows;
        let compiler = match user_compiler {
            Some(tool) => tool,
            None => default_compiler(&host, clang_by_default, env),
        };
        let family = &family(&compiler, &host);
        let user_flags = match env.host_var("CXXFLAGS", build.host) {
            Some(flags) => words(&flags),
            None => Vec::new(),
        };
        let mut flags = match family {
            Family::Msvc => msvc_flags(build),
            _ => gnu_flags(build, &host, family),
        };
        if host.apple {
            let deployment_target = env.var("MACOSX_DEPLOYMENT_TARGET");
            darwin_flags(&host, &deployment_target, &user_flags, &mut flags);
        }
        let stdlib = stdlib(env, &host, family, &compiler, &user_flags);
        extend(&mut flags, &user_flags);
        let mut archiver = match env.host_tool("AR", build.host) {
            Some(tool) => tool,
            None => one(if host.msvc { "lib.exe" } else { "ar" }),
        };
        // Archives without timestamps, owners or modes. Apple's ar knows no `D`: the
        // ZERO_AR_DATE that build.rs sets does that work there.
        push(
            &mut archiver,
            if host.msvc {
                "-nologo"
            } else if host.apple {
                "crs"
            } else {
                "crsD"
            },
        );
        Toolchain {
            compiler,
            flags,
            archiver,
            library: if host.msvc {
                join("", LIBRARY, ".lib")
            } else {
                join("lib", LIBRARY, ".a")
            },
            stdlib,
            link_args: link_args(build, &host, env),
            clang_by_default,
            msvc: matches!(family, Family::Msvc),
            lib_exe: host.msvc,
        }
    }

    /// The command that compiles `source` into `object`.
    pub fn compile(&self, source: &str, object: &str) -> Vec<String> {
        let mut command = Vec::new();
        extend(&mut command, &self.compiler);
        extend(&mut command, &self.flags);
        push(&mut command, "-c");
        push(&mut command, source);
        if self.msvc {
            command.push(join("-Fo", "", object));
        } else {
            push(&mut command, "-o");
            push(&mut command, object);
        }
        command
    }

    /// What the plug-in links, as `cargo:rustc-link-lib` values: the core, then its C++ runtime.
    pub fn link_libs(&self) -> Vec<String> {
        let mut libs = one(&join("static=", "", LIBRARY));
        if let Some(stdlib) = &self.stdlib {
            push(&mut libs, stdlib);
        }
        libs
    }

    /// The command that builds the archive `library` out of `objects`; the file must not exist.
    pub fn archive(&self, objects: &[String], library: &str) -> Vec<String> {
        let mut command = Vec::new();
        extend(&mut command, &self.archiver);
        if self.lib_exe {
            command.push(join("-out:", "", library));
        } else {
            push(&mut command, library);
        }
        extend(&mut command, objects);
        command
    }
}

/// `cl.exe` where the host's Rust is built with Microsoft's tools; elsewhere clang++ where it
/// is on PATH (but on Windows, whose clang builds may expect either C++ runtime), and `c++`
/// otherwise. clang builds the core at -O0 in half the time GCC takes at
/// any level: over a cold build that saves more than GCC's faster code wins back in a
/// thousand derives. A cache that wraps rustc wraps these compiles too, as other build
/// scripts do.
fn default_compiler(host: &Host, clang: bool, env: &mut Env) -> Vec<String> {
    let mut compiler = Vec::new();
    if let Some(wrapper) = env.var("RUSTC_WRAPPER") {
        let stem = program_name(&wrapper);
        if same(stem, "sccache") || same(stem, "cachepot") {
            compiler.push(wrapper);
        }
    }
    let name = if host.msvc {
        "cl.exe"
    } else if clang {
        "clang++"
    } else {
        "c++"
    };
    push(&mut compiler, name);
    compiler
}

/// The compiler's family, from its name past any cache wrapper: `cl` and `clang-cl` take
/// Microsoft's flags; a name with `clang` in it is clang; so is `c++` where clang is the
/// system's compiler, and `g++` on macOS, which is clang under that name; anything else is
/// taken for GCC (`g++-14` on macOS too).
fn family(compiler: &[String], host: &Host) -> Family {
    let mut name = program_name(&compiler[0]);
    if compiler.len() > 1 {
        let mut i = 0;
        while i < WRAPPERS.len() {
            if same(name, WRAPPERS[i]) {
                name = program_name(&compiler[1]);
                break;
            }
            i += 1;
        }
    }
    if same(name, "cl") || (name.len() >= 8 && found(name, name.len() - 8, "clang-cl", true)) {
        return Family::Msvc;
    }
    // A `-`-separated part of the name that starts with `clang`.
    let mut start = 0;
    while start <= name.len() {
        if found(name, start, "clang", true) {
            return Family::Clang;
        }
        start = part_end(name, b'-', start) + 1;
    }
    if (same(name, "c++") && host.clang_system) || (same(name, "g++") && host.apple) {
        Family::Clang
    } else {
        Family::Gnu
    }
}

fn gnu_flags(build: &Build, host: &Host, family: &Family) -> Vec<String> {
    let mut flags = one("-std=c++17");
    push(&mut flags, gnu_opt_flag(build.opt_level, family));
    // Code on Windows is position independent anyway, and MinGW's GCC warns at the flag.
    if !host.windows {
        push(&mut flags, "-fPIC");
    }
    if build.debug {
        // Line tables: enough for backtraces, far cheaper to produce than full debug info. The
        // prefix map keeps the build directory out of them, so that the plug-in's bytes do not
        // depend on where it was built.
        push(&mut flags, "-g1");
        flags.push(join("-fdebug-prefix-map=", build.out_dir, "=."));
    }
    flags.push(join("-I", "", build.include_dir));
    flags
}

/// The optimisation cargo's level asks for. At level 0, cargo's default for proc macros even in
/// release builds, GCC gets -Og: it builds the core in 1.1 s against 0.8 s at -O0, for a derive
/// more than twice as fast, which every check of the user's crate pays again. clang gets -O0, as
/// its -Og costs five times as much to build (2.2 s against 0.4 s).
fn gnu_opt_flag(opt_level: &str, family: &Family) -> &'static str {
    match opt_level {
        "1" => "-O1",
        "2" | "3" => "-O2",
        "z" if matches!(family, Family::Clang) => "-Oz",
        "s" | "z" => "-Os",
        _ if matches!(family, Family::Gnu) => "-Og",
        _ => "-O0",
    }
}

/// cl's flags: C++17 with standard exceptions, the C runtime that Rust links, no timestamps in
/// the objects, and the optimisation cargo asks for (cl's default is none).
fn msvc_flags(build: &Build) -> Vec<String> {
    let mut flags = one("-nologo");
    push(&mut flags, "-std:c++17");
    push(&mut flags, "-EHsc");
    push(&mut flags, if build.crt_static { "-MT" } else { "-MD" });
    push(&mut flags, "-Brepro");
    match build.opt_level {
        "1" | "s" | "z" => push(&mut flags, "-O1"),
        "2" | "3" => push(&mut flags, "-O2"),
        _ => {}
    }
    if build.debug {
        push(&mut flags, "-Z7");
    }
    flags.push(join("-I", "", build.include_dir));
    flags
}

/// The architecture and deployment target that rustc links the plug-in for, rustc's defaults
/// where `MACOSX_DEPLOYMENT_TARGET` is unset; the user's own in CXXFLAGS stand.
fn darwin_flags(host: &Host, target: &Option<String>, user: &[String], flags: &mut Vec<String>) {
    if !has_prefix(user, "-arch") {
        push(flags, "-arch");
        let arch = if host.arch == "aarch64" {
            "arm64"
        } else {
            host.arch
        };
        push(flags, arch);
    }
    if !has_prefix(user, "-mmacosx-version-min") {
        let target: &str = match target {
            Some(target) => target,
            None if host.arch == "x86_64" => "10.12",
            None => "11.0",
        };
        flags.push(join("-mmacosx-version-min=", "", target));
    }
}

/// Where the profile wants no debug info, the plug-in is linked without the line tables of the
/// std that it links statically, as cargo strips them from release builds: they are four fifths
/// of the plug-in's bytes, and reading them a fifth of its compile's CPU. Only on ELF hosts with
/// the default linker driver, `cc`, whose linkers all take the flag; a linker or debug info that
/// the user chose stands.
fn link_args(build: &Build, host: &Host, env: &mut Env) -> Vec<String> {
    let mut args = Vec::new();
    if build.debug || !host.elf || env.var("RUSTC_LINKER").is_some() {
        return args;
    }
    if let Some(rustflags) = env.var("CARGO_ENCODED_RUSTFLAGS") {
        let mut start = 0;
        while start < rustflags.len() {
            let end = part_end(&rustflags, 0x1f, start);
            if sets_linking(&rustflags[start..end]) {
                return args;
            }
            start = end + 1;
        }
    }
    push(&mut args, "-Wl,--strip-debug");
    args
}

/// Whether a rustc flag, or the value after a `-C`, chooses the linker, debug info or stripping.
fn sets_linking(flag: &str) -> bool {
    let mut option = 0;
    if found(flag, 0, "--codegen=", false) {
        option = 10;
    } else if found(flag, 0, "-C", false) {
        option = 2;
    }
    flag == "-g"
        || found(flag, option, "linker", false)
        || found(flag, option, "debuginfo", false)
        || found(flag, option, "strip", false)
}

/// The C++ runtime to link: `CXXSTDLIB` where set (empty: none); none with Microsoft's tools,
/// whose objects name their own; otherwise the one the compiler was told to use
/// (`-stdlib=...`), or its own default. On Windows with the GNU tools it is linked statically:
/// rustc loads the plug-in as a DLL, and the runtime's DLLs are rarely on PATH.
fn stdlib(
    env: &mut Env,
    host: &Host,
    family: &Family,
    compiler: &[String],
    user_flags: &[String],
) -> Option<String> {
    let kind = if host.windows { "static=" } else { "dylib=" };
    match env.host_var("CXXSTDLIB", host.triple) {
        Some(name) if name.is_empty() => None,
        Some(name) => Some(join(kind, "", &name)),
        None if host.msvc || matches!(family, Family::Msvc) => None,
        None => Some(join(
            kind,
            "",
            default_stdlib(host, family, compiler, user_flags),
        )),
    }
}

/// The runtime the compiler was told to use (`-stdlib=...`, the last one), or its default:
/// libc++ for clang where clang is the system's compiler, and on Android; libstdc++ elsewhere.
fn default_stdlib(
    host: &Host,
    family: &Family,
    compiler: &[String],
    flags: &[String],
) -> &'static str {
    let mut chosen = "";
    chosen_stdlib(compiler, &mut chosen);
    chosen_stdlib(flags, &mut chosen);
    if !chosen.is_empty() {
        chosen
    } else if host.android {
        "c++_shared"
    } else if matches!(family, Family::Clang) && host.clang_system {
        "c++"
    } else {
        "stdc++"
    }
}

/// The runtime that the last `-stdlib=...` among `flags` names, if there is one.
fn chosen_stdlib(flags: &[String], chosen: &mut &'static str) {
    let mut i = 0;
    while i < flags.len() {
        let flag: &str = &flags[i];
        match flag {
            "-stdlib=libc++" => *chosen = "c++",
            "-stdlib=libstdc++" => *chosen = "stdc++",
            _ => {}
        }
        i += 1;
    }
}

fn has_prefix(flags: &[String], prefix: &str) -> bool {
    let mut i = 0;
    while i < flags.len() {
        if found(&flags[i], 0, prefix, false) {
            return true;
        }
        i += 1;
    }
    false
}

/// Where cargo's jobserver hands out tokens, as `CARGO_MAKEFLAGS` names it.
pub enum Jobserver<'a> {
    /// A named pipe: `--jobserver-auth=fifo:PATH`.
    Fifo(&'a str),
    /// The read and write ends of an inherited pipe, as descriptor numbers:
    /// `--jobserver-auth=R,W` or the older `--jobserver-fds=R,W`.
    Fds(&'a str, &'a str),
}

/// The jobserver that the last of the flags naming one describes; none where that flag takes a
/// form this script cannot use (a Windows semaphore, make's `-2` for a closed pipe).
pub fn jobserver(makeflags: &str) -> Option<Jobserver<'_>> {
    const AUTH: &str = "--jobserver-auth=";
    const FDS: &str = "--jobserver-fds=";
    let mut auth = "";
    let mut named = false;
    let mut start = 0;
    while start < makeflags.len() {
        let end = part_end(makeflags, b' ', start);
        let mut value = start;
        if found(makeflags, start, AUTH, false) {
            value += AUTH.len();
        } else if found(makeflags, start, FDS, false) {
            value += FDS.len();
        }
        if value > start {
            auth = &makeflags[value..end];
            named = true;
        }
        start = end + 1;
    }
    if !named {
        None
    } else if found(auth, 0, "fifo:", false) {
        if auth.len() == 5 {
            None
        } else {
            Some(Jobserver::Fifo(&auth[5..auth.len()]))
        }
    } else {
        let comma = part_end(auth, b',', 0);
        if comma == auth.len() || !is_number(&auth[0..comma]) {
            return None;
        }
        let write = &auth[comma + 1..auth.len()];
        if is_number(write) {
            Some(Jobserver::Fds(&auth[0..comma], write))
        } else {
            None
        }
    }
}

fn is_number(text: &str) -> bool {
    let bytes = text.as_bytes();
    let mut i = 0;
    while i < bytes.len() {
        if bytes[i] < b'0' || bytes[i] > b'9' {
            return false;
        }
        i += 1;
    }
    !bytes.is_empty()
}

/// Whether a byte is ASCII whitespace, as `u8::is_ascii_whitespace` has it.
fn blank(byte: u8) -> bool {
    matches!(byte, b' ' | b'\t' | b'\n' | b'\x0c' | b'\r')
}

/// Where `text` starts and ends without the ASCII whitespace around it.
fn trimmed(text: &str) -> (usize, usize) {
    let bytes = text.as_bytes();
    let mut start = 0;
    let mut end = bytes.len();
    while start < end && blank(bytes[start]) {
        start += 1;
    }
    while end > start && blank(bytes[end - 1]) {
        end -= 1;
    }
    (start, end)
}

/// The words of `text` between runs of ASCII whitespace.
fn words(text: &str) -> Vec<String> {
    let bytes = text.as_bytes();
    let mut words = Vec::new();
    let mut start = 0;
    let mut end = 0;
    while end <= bytes.len() {
        if end == bytes.len() || blank(bytes[end]) {
            if start < end {
                push(&mut words, &text[start..end]);
            }
            start = end + 1;
        }
        end += 1;
    }
    words
}

/// Where the part of `text` that starts at byte `start` ends: at the next `separator`, an ASCII
/// character, or at the end.
pub fn part_end(text: &str, separator: u8, start: usize) -> usize {
    let bytes = text.as_bytes();
    let mut end = start;
    while end < bytes.len() && bytes[end] != separator {
        end += 1;
    }
    end
}

/// Whether `word` is found in `text` at byte `at`; with `fold`, whatever the case of `text`'s
/// ASCII letters (`word` is in lower case then).
fn found(text: &str, at: usize, word: &str, fold: bool) -> bool {
    let text = text.as_bytes();
    let word = word.as_bytes();
    if at > text.len() || text.len() - at < word.len() {
        return false;
    }
    let mut i = 0;
    while i < word.len() {
        let mut byte = text[at + i];
        if fold && byte >= b'A' && byte <= b'Z' {
            byte += b'a' - b'A';
        }
        if byte != word[i] {
            return false;
        }
        i += 1;
    }
    true
}

/// Whether `name` is `word`, whatever the case of its ASCII letters: Windows, where `CL.EXE`
/// runs `cl.exe`, matches names so.
fn same(name: &str, word: &str) -> bool {
    name.len() == word.len() && found(name, 0, word, true)
}

/// A program's name without its directory and `.exe` (in any case).
fn program_name(program: &str) -> &str {
    let bytes = program.as_bytes();
    let mut start = bytes.len();
    while start > 0 && bytes[start - 1] != b'/' && bytes[start - 1] != b'\\' {
        start -= 1;
    }
    let mut end = bytes.len();
    if end - start >= 4 && found(program, end - 4, ".exe", true) {
        end -= 4;
    }
    &program[start..end]
}

fn push(words: &mut Vec<String>, word: &str) {
    words.push(join(word, "", ""));
}

fn one(word: &str) -> Vec<String> {
    let mut words = Vec::new();
    push(&mut words, word);
    words
}

fn extend(words: &mut Vec<String>, more: &[String]) {
    let mut i = 0;
    while i < more.len() {
        push(words, &more[i]);
        i += 1;
    }
}

/// `a`, `b` and `c` in one string.
pub fn join(a: &str, b: &str, c: &str) -> String {
    let mut text = String::with_capacity(a.len() + b.len() + c.len());
    text.push_str(a);
    text.push_str(b);
    text.push_str(c);
    text
}
