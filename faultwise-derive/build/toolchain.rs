//! The C++ toolchain that builds the core, chosen from the host triple and the environment by the
//! conventions build scripts across the ecosystem follow, so that users' CI, cross setups and
//! compiler caches work unchanged. A proc macro runs inside the compiler, so everything follows
//! the host, never the target. Pure: the environment comes in as a function and commands go out
//! as text, so that the choice for every platform is checked on any machine.
//!
//! build.rs compiles this file on every cold build, so it stays free of generic code: no
//! closures handed to std, no maps, no pattern searches, iterator adapters or `vec!`, only
//! vectors of strings, walked by reference. Each generic piece of std that the script reaches is
//! compiled into it, and with incremental builds into a code unit of its own.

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
        self.read.push(name.to_string());
        (self.vars)(name)
    }

    /// A tool setting for the host: `NAME_<host>`, `NAME_<host_with_underscores>`, `HOST_NAME`,
    /// then `NAME`; the first one set wins, even when blank.
    fn host_var(&mut self, name: &str, host: &str) -> Option<String> {
        let keys = [
            join(name, "_", host),
            join(name, "_", &underscored(host)),
            join("HOST", "_", name),
            name.to_string(),
        ];
        for key in &keys {
            if let Some(value) = self.var(key) {
                return Some(value);
            }
        }
        None
    }

    /// A tool as program and arguments (`CXX="ccache g++"`); none where unset or blank. A value
    /// that names a file is that program whole, as Windows' paths have spaces
    /// (`C:\Program Files\LLVM\bin\clang-cl.exe`).
    fn host_tool(&mut self, name: &str, host: &str) -> Option<Vec<String>> {
        let value = self.host_var(name, host)?;
        let value = value.trim();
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
        let parts = parts(triple, b'-');
        let mut host = Host {
            triple,
            arch: parts[0],
            windows: false,
            msvc: false,
            apple: false,
            android: false,
            clang_system: false,
            elf: false,
        };
        for part in &parts {
            match *part {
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
        let user_flags = words(&env.host_var("CXXFLAGS", build.host).unwrap_or_default());
        let mut flags = match family {
            Family::Msvc => msvc_flags(build),
            _ => gnu_flags(build, &host, family),
        };
        if host.apple {
            let deployment_target = env.var("MACOSX_DEPLOYMENT_TARGET");
            darwin_flags(&host, deployment_target.as_deref(), &user_flags, &mut flags);
        }
        let stdlib = stdlib(env, &host, family, &compiler, &user_flags);
        extend(&mut flags, &user_flags);
        let mut archiver = match env.host_tool("AR", build.host) {
            Some(tool) => tool,
            None => one(if host.msvc { "lib.exe" } else { "ar" }),
        };
        // Archives without timestamps, owners or modes. Apple's ar knows no `D`: the
        // ZERO_AR_DATE that build.rs sets does that work there.
        archiver.push(
            if host.msvc {
                "-nologo"
            } else if host.apple {
                "crs"
            } else {
                "crsD"
            }
            .to_string(),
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
        command.push("-c".to_string());
        command.push(source.to_string());
        if self.msvc {
            command.push(join("-Fo", "", object));
        } else {
            command.push("-o".to_string());
            command.push(object.to_string());
        }
        command
    }

    /// What the plug-in links, as `cargo:rustc-link-lib` values: the core, then its C++ runtime.
    pub fn link_libs(&self) -> Vec<String> {
        let mut libs = one(&join("static=", "", LIBRARY));
        if let Some(stdlib) = &self.stdlib {
            libs.push(stdlib.clone());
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
            command.push(library.to_string());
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
        if stem == "sccache" || stem == "cachepot" {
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
    compiler.push(name.to_string());
    compiler
}

/// The compiler's family, from its name past any cache wrapper: `cl` and `clang-cl` take
/// Microsoft's flags; a name with `clang` in it is clang; so is `c++` where clang is the
/// system's compiler, and `g++` on macOS, which is clang under that name; anything else is
/// taken for GCC (`g++-14` on macOS too).
fn family(compiler: &[String], host: &Host) -> Family {
    let mut name = program_name(&compiler[0]);
    if compiler.len() > 1 && is_wrapper(&name) {
        name = program_name(&compiler[1]);
    }
    let name = name.as_str();
    if name == "cl" || name.ends_with("clang-cl") {
        Family::Msvc
    } else if has_part_starting(name, "clang")
        || (name == "c++" && host.clang_system)
        || (name == "g++" && host.apple)
    {
        Family::Clang
    } else {
        Family::Gnu
    }
}

fn gnu_flags(build: &Build, host: &Host, family: &Family) -> Vec<String> {
    let mut flags = one("-std=c++17");
    flags.push(gnu_opt_flag(build.opt_level, family));
    // Code on Windows is position independent anyway, and MinGW's GCC warns at the flag.
    if !host.windows {
        flags.push("-fPIC".to_string());
    }
    if build.debug {
        // Line tables: enough for backtraces, far cheaper to produce than full debug info. The
        // prefix map keeps the build directory out of them, so that the plug-in's bytes do not
        // depend on where it was built.
        flags.push("-g1".to_string());
        flags.push(join("-fdebug-prefix-map=", build.out_dir, "=."));
    }
    flags.push(join("-I", "", build.include_dir));
    flags
}

/// The optimisation cargo's level asks for. At level 0, cargo's default for proc macros even in
/// release builds, GCC gets -Og: it builds the core in 1.1 s against 0.8 s at -O0, for a derive
/// more than twice as fast, which every check of the user's crate pays again. clang gets -O0, as
/// its -Og costs five times as much to build (2.2 s against 0.4 s).
fn gnu_opt_flag(opt_level: &str, family: &Family) -> String {
    match opt_level {
        "1" => "-O1",
        "2" | "3" => "-O2",
        "z" if matches!(family, Family::Clang) => "-Oz",
        "s" | "z" => "-Os",
        _ if matches!(family, Family::Gnu) => "-Og",
        _ => "-O0",
    }
    .to_string()
}

/// cl's flags: C++17 with standard exceptions, the C runtime that Rust links, no timestamps in
/// the objects, and the optimisation cargo asks for (cl's default is none).
fn msvc_flags(build: &Build) -> Vec<String> {
    let mut flags = one("-nologo");
    flags.push("-std:c++17".to_string());
    flags.push("-EHsc".to_string());
    flags.push(if build.crt_static { "-MT" } else { "-MD" }.to_string());
    flags.push("-Brepro".to_string());
    match build.opt_level {
        "1" | "s" | "z" => flags.push("-O1".to_string()),
        "2" | "3" => flags.push("-O2".to_string()),
        _ => {}
    }
    if build.debug {
        flags.push("-Z7".to_string());
    }
    flags.push(join("-I", "", build.include_dir));
    flags
}

/// The architecture and deployment target that rustc links the plug-in for, rustc's defaults
/// where `MACOSX_DEPLOYMENT_TARGET` is unset; the user's own in CXXFLAGS stand.
fn darwin_flags(host: &Host, target: Option<&str>, user: &[String], flags: &mut Vec<String>) {
    if !has_prefix(user, "-arch") {
        flags.push("-arch".to_string());
        let arch = if host.arch == "aarch64" {
            "arm64"
        } else {
            host.arch
        };
        flags.push(arch.to_string());
    }
    if !has_prefix(user, "-mmacosx-version-min") {
        let default = if host.arch == "x86_64" {
            "10.12"
        } else {
            "11.0"
        };
        let target = target.unwrap_or(default);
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
    let rustflags = env.var("CARGO_ENCODED_RUSTFLAGS").unwrap_or_default();
    for flag in &parts(&rustflags, 0x1f) {
        if sets_linking(flag) {
            return args;
        }
    }
    args.push("-Wl,--strip-debug".to_string());
    args
}

/// Whether a rustc flag, or the value after a `-C`, chooses the linker, debug info or stripping.
fn sets_linking(flag: &str) -> bool {
    let mut option = flag;
    if let Some(rest) = flag.strip_prefix("--codegen=") {
        option = rest;
    } else if let Some(rest) = flag.strip_prefix("-C") {
        option = rest;
    }
    flag == "-g"
        || option.starts_with("linker")
        || option.starts_with("debuginfo")
        || option.starts_with("strip")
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
    let name = match env.host_var("CXXSTDLIB", host.triple) {
        Some(name) if name.is_empty() => return None,
        Some(name) => name,
        None if host.msvc || matches!(family, Family::Msvc) => return None,
        None => default_stdlib(host, family, compiler, user_flags).to_string(),
    };
    let kind = if host.windows { "static=" } else { "dylib=" };
    Some(join(kind, "", &name))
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
    for flag in flags {
        match flag.as_str() {
            "-stdlib=libc++" => *chosen = "c++",
            "-stdlib=libstdc++" => *chosen = "stdc++",
            _ => {}
        }
    }
}

fn has_prefix(flags: &[String], prefix: &str) -> bool {
    for flag in flags {
        if flag.starts_with(prefix) {
            return true;
        }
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
    let mut auth = None;
    for word in &parts(makeflags, b' ') {
        if let Some(value) = word.strip_prefix("--jobserver-auth=") {
            auth = Some(value);
        } else if let Some(value) = word.strip_prefix("--jobserver-fds=") {
            auth = Some(value);
        }
    }
    let auth = auth?;
    if let Some(path) = auth.strip_prefix("fifo:") {
        return if path.is_empty() {
            None
        } else {
            Some(Jobserver::Fifo(path))
        };
    }
    let fds = parts(auth, b',');
    if fds.len() == 2 && is_number(fds[0]) && is_number(fds[1]) {
        Some(Jobserver::Fds(fds[0], fds[1]))
    } else {
        None
    }
}

fn is_number(text: &str) -> bool {
    if text.is_empty() {
        return false;
    }
    for byte in text.bytes() {
        if !byte.is_ascii_digit() {
            return false;
        }
    }
    true
}

/// The words of `text` between runs of ASCII whitespace.
fn words(text: &str) -> Vec<String> {
    let bytes = text.as_bytes();
    let mut words = Vec::new();
    let mut start = 0;
    for end in 0..bytes.len() + 1 {
        if end == bytes.len() || bytes[end].is_ascii_whitespace() {
            if start < end {
                words.push(text[start..end].to_string());
            }
            start = end + 1;
        }
    }
    words
}

/// The parts of `text` between `separator`s, an ASCII character; at least one, maybe empty.
pub fn parts(text: &str, separator: u8) -> Vec<&str> {
    let bytes = text.as_bytes();
    let mut parts = Vec::new();
    let mut start = 0;
    for end in 0..bytes.len() + 1 {
        if end == bytes.len() || bytes[end] == separator {
            parts.push(&text[start..end]);
            start = end + 1;
        }
    }
    parts
}

/// Whether a `-`-separated part of `name` starts with `prefix`.
fn has_part_starting(name: &str, prefix: &str) -> bool {
    for part in &parts(name, b'-') {
        if part.starts_with(prefix) {
            return true;
        }
    }
    false
}

fn is_wrapper(name: &str) -> bool {
    for wrapper in &WRAPPERS {
        if name == *wrapper {
            return true;
        }
    }
    false
}

/// A program's name without its directory and `.exe`, in lower case: Windows, where `CL.EXE`
/// runs `cl.exe`, matches names whatever their case.
fn program_name(program: &str) -> String {
    let bytes = program.as_bytes();
    let mut start = bytes.len();
    while start > 0 && bytes[start - 1] != b'/' && bytes[start - 1] != b'\\' {
        start -= 1;
    }
    let mut name = program[start..].to_ascii_lowercase();
    if name.ends_with(".exe") {
        name.truncate(name.len() - 4);
    }
    name
}

fn underscored(host: &str) -> String {
    let parts = parts(host, b'-');
    let mut text = String::with_capacity(host.len());
    text.push_str(parts[0]);
    for part in &parts[1..] {
        text.push_str("_");
        text.push_str(part);
    }
    text
}

fn one(word: &str) -> Vec<String> {
    let mut words = Vec::new();
    words.push(word.to_string());
    words
}

fn extend(words: &mut Vec<String>, more: &[String]) {
    for word in more {
        words.push(word.clone());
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
