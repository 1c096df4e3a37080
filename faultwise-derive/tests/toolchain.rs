//! The choice of C++ toolchain, as a table: host triple, cargo's settings and the user's
//! environment in; the compile and archive commands and the runtime to link out. Every
//! platform's branch is checked here, on whatever machine runs the tests.

#[path = "../build/toolchain.rs"]
mod toolchain;

use toolchain::{Build, Env, Toolchain};

struct Case {
    host: &'static str,
    /// The environment, with cargo's OPT_LEVEL (0 where absent), DEBUG and
    /// CARGO_CFG_TARGET_FEATURE among the user's variables, CLANG_ON_PATH for a clang++ found
    /// on PATH, and a FILE for each path that names a file.
    env: &'static [(&'static str, &'static str)],
    compile: &'static str,
    archive: &'static str,
    /// The `cargo:rustc-link-lib` values.
    link: &'static str,
}

const LINUX: &str = "x86_64-unknown-linux-gnu";
const ARCHIVE: &str = "ar crsD /out/libfaultwise_core.a /out/core.o";

const CASES: &[Case] = &[
    // Defaults: GCC gets -Og at cargo's level 0, clang -O0; see gnu_opt_flag for why.
    Case {
        host: LINUX,
        env: &[],
        compile: "c++ -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("OPT_LEVEL", "3"), ("DEBUG", "true")],
        compile: "c++ -std=c++17 -O2 -fPIC -g1 -fdebug-prefix-map=/out=. -I/src \
                  -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("OPT_LEVEL", "z"), ("CXX", "g++")],
        compile: "g++ -std=c++17 -Os -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("OPT_LEVEL", "z"), ("CXX", "clang++")],
        compile: "clang++ -std=c++17 -Oz -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    // clang++ from PATH when no compiler is named: it builds the core in half GCC's time.
    // Not on Windows, where clang may expect either C++ runtime.
    Case {
        host: LINUX,
        env: &[("CLANG_ON_PATH", "")],
        compile: "clang++ -std=c++17 -O0 -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("CLANG_ON_PATH", ""), ("RUSTC_WRAPPER", "sccache")],
        compile: "sccache clang++ -std=c++17 -O0 -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("CLANG_ON_PATH", ""), ("HOST_CXX", "g++")],
        compile: "g++ -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: "x86_64-pc-windows-gnu",
        env: &[("CLANG_ON_PATH", "")],
        compile: "c++ -std=c++17 -Og -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core static=stdc++",
    },
    // The host's own variables first; the target's are for the target, never the plug-in.
    Case {
        host: LINUX,
        env: &[
            ("CXX_x86_64-unknown-linux-gnu", "g++-12"),
            ("CXX_x86_64_unknown_linux_gnu", "g++-11"),
            ("HOST_CXX", "g++-10"),
            ("CXX", "aarch64-linux-gnu-g++"),
        ],
        compile: "g++-12 -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[
            ("CXX_x86_64_unknown_linux_gnu", "g++-11"),
            ("HOST_CXX", "g++-10"),
            ("HOST_CXXFLAGS", "-march=native"),
            ("CXXFLAGS", "-march=armv8-a"),
            ("HOST_AR", "gcc-ar"),
            ("AR", "aarch64-linux-gnu-ar"),
        ],
        compile: "g++-11 -std=c++17 -Og -fPIC -I/src -march=native \
                  -c /out/core.cpp -o /out/core.o",
        archive: "gcc-ar crsD /out/libfaultwise_core.a /out/core.o",
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[
            ("HOST_CXX", "clang++"),
            ("CXX", "aarch64-linux-gnu-g++"),
            ("TARGET_CXX", "aarch64-linux-gnu-g++"),
            ("CXX_aarch64-unknown-linux-gnu", "aarch64-linux-gnu-g++"),
        ],
        compile: "clang++ -std=c++17 -O0 -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    // A set but blank variable ends the lookup and leaves the default.
    Case {
        host: LINUX,
        env: &[("HOST_CXX", " "), ("CXX", "clang++"), ("AR", "")],
        compile: "c++ -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    // A value with arguments is a program and its arguments; the family is the compiler's
    // past a cache wrapper. The user's flags come last, so theirs win.
    Case {
        host: LINUX,
        env: &[("CXX", "ccache clang++"), ("CXXFLAGS", " -O2  -Wall ")],
        compile: "ccache clang++ -std=c++17 -O0 -fPIC -I/src -O2 -Wall \
                  -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("CXX", "g++ -m64"), ("AR", "llvm-ar --format=gnu")],
        compile: "g++ -m64 -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: "llvm-ar --format=gnu crsD /out/libfaultwise_core.a /out/core.o",
        link: "static=faultwise_core dylib=stdc++",
    },
    // A cache that wraps rustc wraps the default compiler too; no other wrapper does.
    Case {
        host: LINUX,
        env: &[("RUSTC_WRAPPER", "/usr/bin/sccache")],
        compile: "/usr/bin/sccache c++ -std=c++17 -Og -fPIC -I/src \
                  -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("RUSTC_WRAPPER", "/usr/bin/sccache"), ("CXX", "g++")],
        compile: "g++ -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    // The runtime follows the compiler: libc++ where clang is told to use it, and CXXSTDLIB
    // over everything (empty: none).
    Case {
        host: LINUX,
        env: &[("CXX", "clang++"), ("CXXFLAGS", "-stdlib=libc++")],
        compile: "clang++ -std=c++17 -O0 -fPIC -I/src -stdlib=libc++ \
                  -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=c++",
    },
    Case {
        host: LINUX,
        env: &[
            ("CXX", "clang++ -stdlib=libc++"),
            ("CXXFLAGS", "-stdlib=libstdc++"),
        ],
        compile: "clang++ -stdlib=libc++ -std=c++17 -O0 -fPIC -I/src -stdlib=libstdc++ \
                  -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    Case {
        host: LINUX,
        env: &[("CXXFLAGS", "-stdlib=libc++"), ("CXXSTDLIB", "")],
        compile: "c++ -std=c++17 -Og -fPIC -I/src -stdlib=libc++ -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core",
    },
    Case {
        host: LINUX,
        env: &[("HOST_CXXSTDLIB", "c++"), ("CXXSTDLIB", "stdc++")],
        compile: "c++ -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=c++",
    },
    Case {
        host: "aarch64-linux-android",
        env: &[("CXX", "clang++")],
        compile: "clang++ -std=c++17 -O0 -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: "ar crsD /out/libfaultwise_core.a /out/core.o",
        link: "static=faultwise_core dylib=c++_shared",
    },
    Case {
        host: "x86_64-unknown-freebsd",
        env: &[],
        compile: "c++ -std=c++17 -O0 -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=c++",
    },
    Case {
        host: "x86_64-unknown-freebsd",
        env: &[("CXX", "g++13")],
        compile: "g++13 -std=c++17 -Og -fPIC -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core dylib=stdc++",
    },
    // Windows with Microsoft's tools: cl's own flags, lib.exe, the runtime Rust links, no
    // C++ runtime named (the objects name theirs).
    Case {
        host: "x86_64-pc-windows-msvc",
        env: &[],
        compile:
            "cl.exe -nologo -std:c++17 -EHsc -MD -Brepro -I/src -c /out/core.cpp -Fo/out/core.o",
        archive: "lib.exe -nologo -out:/out/faultwise_core.lib /out/core.o",
        link: "static=faultwise_core",
    },
    Case {
        host: "aarch64-pc-windows-msvc",
        env: &[
            ("OPT_LEVEL", "s"),
            ("DEBUG", "true"),
            ("CARGO_CFG_TARGET_FEATURE", "crt-static"),
            ("CXX", "clang-cl.exe"),
            ("CXXFLAGS", "-W4"),
            ("AR", "llvm-lib"),
        ],
        compile: "clang-cl.exe -nologo -std:c++17 -EHsc -MT -Brepro -O1 -Z7 -I/src -W4 \
                  -c /out/core.cpp -Fo/out/core.o",
        archive: "llvm-lib -nologo -out:/out/faultwise_core.lib /out/core.o",
        link: "static=faultwise_core",
    },
    Case {
        host: "x86_64-pc-windows-msvc",
        env: &[("OPT_LEVEL", "2"), ("CXX", "C:\\VS\\bin\\cl.exe")],
        compile: "C:\\VS\\bin\\cl.exe -nologo -std:c++17 -EHsc -MD -Brepro -O2 -I/src \
                  -c /out/core.cpp -Fo/out/core.o",
        archive: "lib.exe -nologo -out:/out/faultwise_core.lib /out/core.o",
        link: "static=faultwise_core",
    },
    // Windows' spellings of programs: `.exe` in any case, as Windows runs `CL.EXE` for
    // `cl.exe`, after wrappers and in paths with backslashes.
    Case {
        host: "x86_64-pc-windows-msvc",
        env: &[("CXX", "CL.EXE")],
        compile:
            "CL.EXE -nologo -std:c++17 -EHsc -MD -Brepro -I/src -c /out/core.cpp -Fo/out/core.o",
        archive: "lib.exe -nologo -out:/out/faultwise_core.lib /out/core.o",
        link: "static=faultwise_core",
    },
    Case {
        host: "x86_64-pc-windows-msvc",
        env: &[("CXX", "sccache.exe Clang-Cl.exe")],
        compile: "sccache.exe Clang-Cl.exe -nologo -std:c++17 -EHsc -MD -Brepro -I/src \
                  -c /out/core.cpp -Fo/out/core.o",
        archive: "lib.exe -nologo -out:/out/faultwise_core.lib /out/core.o",
        link: "static=faultwise_core",
    },
    Case {
        host: "x86_64-pc-windows-msvc",
        env: &[("RUSTC_WRAPPER", "C:\\Users\\me\\.cargo\\bin\\sccache.EXE")],
        compile: "C:\\Users\\me\\.cargo\\bin\\sccache.EXE cl.exe -nologo -std:c++17 -EHsc -MD \
                  -Brepro -I/src -c /out/core.cpp -Fo/out/core.o",
        archive: "lib.exe -nologo -out:/out/faultwise_core.lib /out/core.o",
        link: "static=faultwise_core",
    },
    // MinGW-w64's own names carry its triple, in which no `clang` part makes it clang.
    Case {
        host: "x86_64-pc-windows-gnu",
        env: &[
            ("CXX", "C:\\mingw64\\bin\\x86_64-w64-mingw32-g++.exe"),
            ("AR", "C:\\mingw64\\bin\\x86_64-w64-mingw32-gcc-ar.exe"),
        ],
        compile: "C:\\mingw64\\bin\\x86_64-w64-mingw32-g++.exe -std=c++17 -Og -I/src \
                  -c /out/core.cpp -o /out/core.o",
        archive: "C:\\mingw64\\bin\\x86_64-w64-mingw32-gcc-ar.exe \
                  crsD /out/libfaultwise_core.a /out/core.o",
        link: "static=faultwise_core static=stdc++",
    },
    Case {
        host: "x86_64-pc-windows-gnu",
        env: &[("CXX", "C:\\msys64\\clang64\\bin\\clang++.exe")],
        compile: "C:\\msys64\\clang64\\bin\\clang++.exe -std=c++17 -O0 -I/src \
                  -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core static=stdc++",
    },
    // Windows with the GNU tools: no -fPIC (all code is position independent there), and the
    // C++ runtime linked into the plug-in's DLL.
    Case {
        host: "x86_64-pc-windows-gnu",
        env: &[],
        compile: "c++ -std=c++17 -Og -I/src -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core static=stdc++",
    },
    Case {
        host: "x86_64-pc-windows-gnullvm",
        env: &[("CXX", "clang++"), ("CXXFLAGS", "-stdlib=libc++")],
        compile: "clang++ -std=c++17 -O0 -I/src -stdlib=libc++ -c /out/core.cpp -o /out/core.o",
        archive: ARCHIVE,
        link: "static=faultwise_core static=c++",
    },
    // macOS: the host's architecture and deployment target, rustc's default where unset;
    // Apple's `c++` and `g++` are clang, a versioned `g++-14` is GCC.
    Case {
        host: "aarch64-apple-darwin",
        env: &[],
        compile: "c++ -std=c++17 -O0 -fPIC -I/src -arch arm64 -mmacosx-version-min=11.0 \
                  -c /out/core.cpp -o /out/core.o",
        archive: "ar crs /out/libfaultwise_core.a /out/core.o",
        link: "static=faultwise_core dylib=c++",
    },
    Case {
        host: "x86_64-apple-darwin",
        env: &[("MACOSX_DEPLOYMENT_TARGET", "10.15"), ("CXX", "g++")],
        compile: "g++ -std=c++17 -O0 -fPIC -I/src -arch x86_64 -mmacosx-version-min=10.15 \
                  -c /out/core.cpp -o /out/core.o",
        archive: "ar crs /out/libfaultwise_core.a /out/core.o",
        link: "static=faultwise_core dylib=c++",
    },
    Case {
        host: "x86_64-apple-darwin",
        env: &[
            ("CXX", "/opt/homebrew/bin/g++-14"),
            ("CXXFLAGS", "-arch x86_64 -mmacosx-version-min=13.0"),
        ],
        compile: "/opt/homebrew/bin/g++-14 -std=c++17 -Og -fPIC -I/src \
                  -arch x86_64 -mmacosx-version-min=13.0 -c /out/core.cpp -o /out/core.o",
        archive: "ar crs /out/libfaultwise_core.a /out/core.o",
        link: "static=faultwise_core dylib=stdc++",
    },
];

fn lookup(case: &Case, name: &str) -> Option<String> {
    case.env
        .iter()
        .find(|(key, _)| *key == name)
        .map(|(_, value)| (*value).to_string())
}

/// The toolchain for `host` and `env`, where a test looks at something other than the expected
/// commands of a `Case`.
fn select_for(
    host: &'static str,
    env: &'static [(&'static str, &'static str)],
) -> (Toolchain, Vec<String>) {
    select(&Case {
        host,
        env,
        compile: "",
        archive: "",
        link: "",
    })
}

/// The case's toolchain, and the user variables the choice read.
fn select(case: &Case) -> (Toolchain, Vec<String>) {
    let opt_level = lookup(case, "OPT_LEVEL").unwrap_or_else(|| "0".to_string());
    let features = lookup(case, "CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
    let build = Build {
        host: case.host,
        opt_level: &opt_level,
        debug: lookup(case, "DEBUG").as_deref() == Some("true"),
        crt_static: features.contains("crt-static"),
        clang_on_path: lookup(case, "CLANG_ON_PATH").is_some(),
        include_dir: "/src",
        out_dir: "/out",
    };
    let vars = |name: &str| lookup(case, name);
    let is_file = |path: &str| case.env.iter().any(|entry| *entry == ("FILE", path));
    let mut env = Env::new(&vars, &is_file);
    let toolchain = Toolchain::select(&build, &mut env);
    (toolchain, env.read)
}

#[test]
fn commands_for_each_host_and_environment() {
    let mut failures = Vec::new();
    for (row, case) in CASES.iter().enumerate() {
        let (toolchain, _) = select(case);
        let library = format!("/out/{}", toolchain.library);
        let compile = toolchain.compile("/out/core.cpp", "/out/core.o").join(" ");
        let archive = toolchain
            .archive(&["/out/core.o".to_string()], &library)
            .join(" ");
        let link = toolchain.link_libs().join(" ");
        for (what, got, expected) in [
            ("compile", compile, case.compile.to_string()),
            ("archive", archive, case.archive.to_string()),
            ("link", link, case.link.to_string()),
        ] {
            if got != expected {
                failures.push(format!(
                    "row {row} ({} {:?}) {what}:\n  got      {got}\n  expected {expected}",
                    case.host, case.env
                ));
            }
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// Without debug info in the profile, ELF hosts link the plug-in without std's line tables,
/// unless the user chose a linker or debug info themselves.
#[test]
fn debug_info_is_left_out_of_the_link_where_nothing_asks_for_it() {
    const STRIP: &str = "-Wl,--strip-debug";
    const FLAGS: &str = "CARGO_ENCODED_RUSTFLAGS";
    let cases: &[(&str, &[(&str, &str)], &str)] = &[
        (LINUX, &[], STRIP),
        (LINUX, &[(FLAGS, "")], STRIP),
        (LINUX, &[(FLAGS, "-Clink-arg=-fuse-ld=mold")], STRIP),
        ("aarch64-linux-android", &[], STRIP),
        ("x86_64-unknown-freebsd", &[], STRIP),
        (LINUX, &[("DEBUG", "true")], ""),
        (LINUX, &[("RUSTC_LINKER", "/usr/bin/clang")], ""),
        (LINUX, &[(FLAGS, "-C\x1flinker=rust-lld")], ""),
        (LINUX, &[(FLAGS, "-Clinker-flavor=ld.lld")], ""),
        (LINUX, &[(FLAGS, "--codegen=debuginfo=1")], ""),
        (LINUX, &[(FLAGS, "-Cstrip=none")], ""),
        (LINUX, &[(FLAGS, "--cfg\x1ffoo\x1f-g")], ""),
        ("aarch64-apple-darwin", &[], ""),
        ("x86_64-pc-windows-gnu", &[], ""),
        ("x86_64-pc-windows-msvc", &[], ""),
        ("x86_64-unknown-illumos", &[], ""),
    ];
    for (host, env, expected) in cases {
        let (toolchain, _) = select_for(host, env);
        assert_eq!(toolchain.link_args.join(" "), *expected, "{host} {env:?}");
    }
}

/// A tool's value that names a file is that program whole, spaces and all, as Windows' paths
/// have them; otherwise its words are the program and its arguments.
#[test]
fn a_value_that_names_a_file_is_one_program() {
    const CLANG_CL: &str = "C:\\Program Files\\LLVM\\bin\\clang-cl.exe";
    const LLVM_LIB: &str = "C:\\Program Files\\LLVM\\bin\\llvm-lib.exe";
    const MSVC: &str = "x86_64-pc-windows-msvc";
    let cases: &[(&str, &[(&str, &str)], &[&str], &[&str])] = &[
        (
            MSVC,
            &[
                ("CXX", CLANG_CL),
                ("AR", LLVM_LIB),
                ("FILE", CLANG_CL),
                ("FILE", LLVM_LIB),
            ],
            &[CLANG_CL, "-nologo"],
            &[LLVM_LIB, "-nologo"],
        ),
        (
            MSVC,
            &[
                ("CXX", " C:\\Program Files\\LLVM\\bin\\clang-cl.exe "),
                ("FILE", CLANG_CL),
            ],
            &[CLANG_CL, "-nologo"],
            &["lib.exe", "-nologo"],
        ),
        (
            LINUX,
            &[("CXX", "/opt/my tools/g++"), ("FILE", "/opt/my tools/g++")],
            &["/opt/my tools/g++", "-std=c++17"],
            &["ar", "crsD"],
        ),
        // No such file: a program and an argument, as `CXX="ccache g++"` is.
        (
            MSVC,
            &[("CXX", CLANG_CL)],
            &[
                "C:\\Program",
                "Files\\LLVM\\bin\\clang-cl.exe",
                "-std=c++17",
            ],
            &["lib.exe", "-nologo"],
        ),
    ];
    for (host, env, compile, archive) in cases {
        let (toolchain, _) = select_for(host, env);
        let command = toolchain.compile("/out/core.cpp", "/out/core.o");
        assert_eq!(command[..compile.len()], **compile, "{host} {env:?}");
        assert_eq!(toolchain.archiver, *archive, "{host} {env:?}");
    }
}

/// Only our own choice of clang++ is marked for build.rs to replace by `c++` when it fails.
#[test]
fn only_clang_from_path_is_marked_as_ours() {
    for (env, ours) in [
        (&[("CLANG_ON_PATH", "")][..], true),
        (&[("CLANG_ON_PATH", ""), ("CXX", "clang++")][..], false),
        (&[][..], false),
    ] {
        assert_eq!(select_for(LINUX, env).0.clang_by_default, ours, "{env:?}");
    }
}

/// Every variable that can change the choice is read, so that cargo builds again when one does.
#[test]
fn every_variable_read_is_reported() {
    let linux = Case {
        host: LINUX,
        env: &[],
        compile: "",
        archive: "",
        link: "static=faultwise_core",
    };
    let (_, read) = select(&linux);
    assert_eq!(
        read.join(" "),
        "CXX_x86_64-unknown-linux-gnu CXX_x86_64_unknown_linux_gnu HOST_CXX CXX RUSTC_WRAPPER \
         CXXFLAGS_x86_64-unknown-linux-gnu CXXFLAGS_x86_64_unknown_linux_gnu HOST_CXXFLAGS \
         CXXFLAGS CXXSTDLIB_x86_64-unknown-linux-gnu CXXSTDLIB_x86_64_unknown_linux_gnu \
         HOST_CXXSTDLIB CXXSTDLIB AR_x86_64-unknown-linux-gnu AR_x86_64_unknown_linux_gnu \
         HOST_AR AR RUSTC_LINKER CARGO_ENCODED_RUSTFLAGS"
    );
    let macos = Case {
        host: "aarch64-apple-darwin",
        ..linux
    };
    let (_, read) = select(&macos);
    assert!(read.iter().any(|name| name == "MACOSX_DEPLOYMENT_TARGET"));
}

/// The jobserver named by the last flag that names one, in each form cargo and make pass.
#[test]
fn jobserver_from_makeflags() {
    use toolchain::{jobserver, Jobserver};
    for (makeflags, expected) in [
        ("-j --jobserver-fds=6,7 --jobserver-auth=6,7", "fds 6 7"),
        (
            "-j --jobserver-fds=fifo:/tmp/f --jobserver-auth=fifo:/tmp/f",
            "fifo /tmp/f",
        ),
        ("-j2 --jobserver-auth=3,4", "fds 3 4"),
        ("--jobserver-fds=3,4", "fds 3 4"),
        (
            "-j --jobserver-auth=fifo:/tmp/GMfifo123",
            "fifo /tmp/GMfifo123",
        ),
        (
            "--jobserver-auth=3,4 --jobserver-auth=fifo:/tmp/f",
            "fifo /tmp/f",
        ),
        (
            "--jobserver-auth=fifo:/tmp/f --jobserver-fds=8,9",
            "fds 8 9",
        ),
        // A Windows semaphore, a pipe make closed, malformed values: none to use.
        ("-j --jobserver-auth=cargo-jobserver-1234", "none"),
        ("--jobserver-auth=3,4 --jobserver-auth=-2,-2", "none"),
        ("--jobserver-auth=3", "none"),
        ("--jobserver-auth=3,4,5", "none"),
        ("--jobserver-auth=,4", "none"),
        ("--jobserver-auth=fifo:", "none"),
        ("-j4", "none"),
        ("", "none"),
    ] {
        let got = match jobserver(makeflags) {
            Some(Jobserver::Fifo(path)) => format!("fifo {path}"),
            Some(Jobserver::Fds(read, write)) => format!("fds {read} {write}"),
            None => "none".to_string(),
        };
        assert_eq!(got, expected, "{makeflags:?}");
    }
}
