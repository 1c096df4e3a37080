//! The test command's own set-up (`scripts/setup.sh`, which `scripts/test.sh` runs first) on a
//! machine without `cmake` and `GoogleTest`, simulated: a PATH of this machine's programs but
//! `cmake`'s, and a toolchain file that keeps `find_package(GTest)` from finding Debian's.
//! `id`, `sudo` and `apt-get` are stand-ins, so that nothing is installed for real: the
//! stand-in apt-get records its calls and "installs" by lifting what hides the package.
#![cfg(target_os = "linux")]

use std::collections::HashSet;
use std::env;
use std::fs;
use std::os::unix::fs::{symlink, PermissionsExt};
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

/// A scratch machine state in `dir`: `bin/` is its whole PATH.
struct Machine {
    dir: PathBuf,
}

/// Who runs the set-up.
#[derive(Clone, Copy, Debug)]
enum User {
    Root,
    /// Not root, and sudo runs commands without asking.
    PasswordlessSudo,
    /// Not root, and sudo asks for a password, which `sudo -n` refuses.
    PasswordSudo,
    /// Not root, and no sudo.
    NoSudo,
}

const HIDE_GTEST: &str = "set(CMAKE_DISABLE_FIND_PACKAGE_GTest TRUE)\n";

impl Machine {
    fn new(name: &str, user: User, hide_cmake: bool) -> Machine {
        let dir = Path::new(env!("CARGO_TARGET_TMPDIR"))
            .join("setup")
            .join(name);
        let _ = fs::remove_dir_all(&dir);
        let bin = dir.join("bin");
        fs::create_dir_all(&bin).unwrap();
        let mut hidden: HashSet<&str> = ["id", "sudo", "apt-get"].into();
        if hide_cmake {
            hidden.extend(["cmake", "ctest", "cpack"]);
        }
        // This machine's programs, the first of each name on PATH, as the shell would find them.
        let path = env::var_os("PATH").unwrap();
        for entry in env::split_paths(&path).filter_map(|d| fs::read_dir(d).ok()) {
            for program in entry.flatten() {
                let name = program.file_name();
                let link = bin.join(&name);
                if !hidden.contains(name.to_str().unwrap_or("")) && !link.exists() {
                    let _ = symlink(program.path(), link);
                }
            }
        }
        let uid = if matches!(user, User::Root) { 0 } else { 1000 };
        // What sudo runs is root.
        let id = format!("[ \"$1\" = -u ] && echo ${{AS_UID:-{uid}}} || exec /usr/bin/id \"$@\"");
        script(&bin, "id", &id);
        let sudo = match user {
            User::PasswordlessSudo => "[ \"$1\" = -n ] && shift; AS_UID=0 exec \"$@\"",
            User::PasswordSudo => "echo 'sudo: a password is required' >&2; exit 1",
            User::Root | User::NoSudo => "",
        };
        if !sudo.is_empty() {
            script(&bin, "sudo", sudo);
        }
        // Records each call with the environment and input it had; `install` reveals what it
        // names by linking the real CMake and emptying the file that hides GoogleTest.
        let log = dir.join("apt-get.log");
        let toolchain = dir.join("hide-gtest.cmake");
        fs::write(&toolchain, HIDE_GTEST).unwrap();
        script(
            &bin,
            "apt-get",
            &format!(
                r#"[ -t 0 ] && tty=stdin-tty || tty=stdin-none
echo "DEBIAN_FRONTEND=$DEBIAN_FRONTEND $tty $*" >> '{log}'
[ "$(id -u)" = 0 ] || {{ echo 'apt-get: not root' >&2; exit 100; }}
for arg in "$@"; do
  case "$arg" in
    cmake) for p in cmake ctest; do ln -sf "$(command -v -p $p || echo /usr/bin/$p)" '{bin}/'; done ;;
    libgtest-dev) : > '{toolchain}' ;;
  esac
done"#,
                log = log.display(),
                bin = bin.display(),
                toolchain = toolchain.display()
            ),
        );
        Machine { dir }
    }

    /// `bash scripts/NAME` of this checkout on the machine.
    fn run(&self, name: &str) -> Output {
        let root = Path::new(env!("CARGO_MANIFEST_DIR")).parent().unwrap();
        Command::new(self.dir.join("bin/bash"))
            .arg(root.join("scripts").join(name))
            .env("PATH", self.dir.join("bin"))
            .env("CMAKE_TOOLCHAIN_FILE", self.dir.join("hide-gtest.cmake"))
            .env_remove("FAULTWISE_EXTRA_RUNS")
            .output()
            .expect("bash runs")
    }

    fn apt_calls(&self) -> String {
        fs::read_to_string(self.dir.join("apt-get.log")).unwrap_or_default()
    }
}

fn script(bin: &Path, name: &str, body: &str) {
    let path = bin.join(name);
    fs::write(&path, format!("#!/bin/sh\n{body}\n")).unwrap();
    fs::set_permissions(&path, fs::Permissions::from_mode(0o755)).unwrap();
}

fn text(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

/// Root, or sudo without a password: apt-get installs what is missing, non-interactively, and
/// the set-up then finds it and passes.
#[test]
fn installs_what_is_missing() {
    for user in [User::Root, User::PasswordlessSudo] {
        let machine = Machine::new(&format!("install-{user:?}"), user, true);
        let out = machine.run("setup.sh");
        let calls = machine.apt_calls();
        assert!(
            out.status.success(),
            "{user:?}: {}\n--- stdout\n{}\n--- stderr\n{}\n--- apt-get\n{calls}",
            out.status,
            text(&out.stdout),
            text(&out.stderr)
        );
        // Without a question to answer, and waiting for another apt rather than failing.
        let apt = "DEBIAN_FRONTEND=noninteractive stdin-none -o DPkg::Lock::Timeout=600";
        let lines: Vec<&str> = calls.lines().collect();
        assert_eq!(lines[0], format!("{apt} update -q"), "{user:?}");
        let install = format!("{apt} install -y -q cmake libgtest-dev");
        assert!(lines.contains(&install.as_str()), "{user:?}: {calls}");
    }
}

/// Without the right to install, the test command stops at once with one message that names
/// the packages and the command that installs them: nothing else runs, nothing is installed.
#[test]
fn names_the_packages_where_it_cannot_install() {
    let cases = [
        ("no-sudo", User::NoSudo, true, "cmake libgtest-dev"),
        (
            "password-sudo",
            User::PasswordSudo,
            true,
            "cmake libgtest-dev",
        ),
        ("gtest-alone", User::NoSudo, false, "libgtest-dev"),
    ];
    for (name, user, hide_cmake, packages) in cases {
        let machine = Machine::new(name, user, hide_cmake);
        let out = machine.run("test.sh");
        let stderr = text(&out.stderr);
        assert_eq!(out.status.code(), Some(1), "{name}: {stderr}");
        assert_eq!(
            text(&out.stdout),
            "",
            "{name}: something ran before the message"
        );
        assert_eq!(stderr.matches("cannot run").count(), 1, "{name}: {stderr}");
        assert!(
            stderr.contains(&format!("\n  sudo apt-get install -y {packages}\n")),
            "{name}: {stderr}"
        );
        assert!(!stderr.contains("command not found"), "{name}: {stderr}");
        assert_eq!(machine.apt_calls(), "", "{name}");
    }
}
