//! A second job token from cargo's jobserver, taken without waiting and always given back.
//!
//! The script reads the jobserver's pipe through a file description of its own, opened
//! non-blocking: a read never waits, so none is left pending to swallow a token once the script
//! is done, and the description that cargo shares with every other job keeps its flags. Where
//! that cannot be done (an inherited pipe outside Linux, Windows, a host whose `O_NONBLOCK` this
//! file does not know) there is no pipe, and the script works under the one token it was given.
//! Written as sparingly of std as build/toolchain.rs, for the same reason.

use crate::toolchain::Jobserver;
use std::fs::File;
use std::io::{Read, Write};

pub struct Pipe {
    file: File,
}

/// A token taken from the pipe: the byte read, written back when it is dropped, on every path
/// that does not end the process first.
pub struct Token<'a> {
    pipe: &'a File,
    byte: u8,
}

impl Drop for Token<'_> {
    fn drop(&mut self) {
        // One byte goes into a pipe whole, and there is always room for the one taken from it.
        let _ = (&*self.pipe).write(&[self.byte]);
    }
}

impl Pipe {
    /// The jobserver's pipe, where it can be read without waiting.
    pub fn open(jobserver: &Jobserver) -> Option<Pipe> {
        match open(jobserver) {
            Some(file) => Some(Pipe { file }),
            None => None,
        }
    }

    /// A token if one is free now; none if not, or if the read was interrupted.
    pub fn try_take(&self) -> Option<Token<'_>> {
        let mut byte = [0];
        match (&self.file).read(&mut byte) {
            Ok(1) => Some(Token {
                pipe: &self.file,
                byte: byte[0],
            }),
            _ => None,
        }
    }
}

/// `O_NONBLOCK` where its value is known: Apple's and the BSDs', and Linux's on the
/// architectures that share it; 0 elsewhere.
#[cfg(unix)]
const O_NONBLOCK: i32 = if cfg!(any(
    target_os = "macos",
    target_os = "ios",
    target_os = "freebsd",
    target_os = "netbsd",
    target_os = "openbsd",
    target_os = "dragonfly"
)) {
    0x4
} else if cfg!(all(
    any(target_os = "linux", target_os = "android"),
    any(
        target_arch = "x86",
        target_arch = "x86_64",
        target_arch = "arm",
        target_arch = "aarch64",
        target_arch = "riscv64",
        target_arch = "powerpc",
        target_arch = "powerpc64",
        target_arch = "s390x",
        target_arch = "loongarch64"
    )
)) {
    0o4000
} else {
    0
};

#[cfg(unix)]
fn open(jobserver: &Jobserver) -> Option<File> {
    use crate::toolchain::join;
    use std::fs::{self, OpenOptions};
    use std::os::unix::fs::{FileTypeExt, MetadataExt, OpenOptionsExt};
    if O_NONBLOCK == 0 {
        return None;
    }
    // The paths are leaked, as build.rs leaks its texts: this runs once.
    let (path, write_end) = match *jobserver {
        Jobserver::Fifo(path) => (path, ""),
        // Opened through /proc, an inherited pipe gets a new description; elsewhere the path
        // would share cargo's.
        Jobserver::Fds(read, write) if cfg!(any(target_os = "linux", target_os = "android")) => (
            crate::leak(join("/proc/self/fd/", "", read)),
            crate::leak(join("/proc/self/fd/", "", write)),
        ),
        Jobserver::Fds(..) => return None,
    };
    let pipe = match fs::metadata(path) {
        Ok(pipe) if pipe.file_type().is_fifo() => pipe,
        _ => return None,
    };
    // Both numbers must name one pipe: a descriptor left to something else would lose its
    // data to the script, and gain bytes it never had.
    if !write_end.is_empty() {
        match fs::metadata(write_end) {
            Ok(other) if other.ino() == pipe.ino() && other.dev() == pipe.dev() => {}
            _ => return None,
        }
    }
    match OpenOptions::new()
        .read(true)
        .write(true)
        .custom_flags(O_NONBLOCK)
        .open(path)
    {
        Ok(file) => Some(file),
        // Moved out, so that the result is never dropped, nor a File with it (see build.rs's
        // spawn).
        Err(e) => {
            drop(e);
            None
        }
    }
}

#[cfg(not(unix))]
fn open(_: &Jobserver) -> Option<File> {
    None
}
