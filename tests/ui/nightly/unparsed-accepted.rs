// An item that rustc accepts but the derive cannot parse (here: `unsafe` fields, which the
// derive's parser does not read yet) fails the build rather than building with stub impls, also
// where dead code is forbidden.
#![feature(unsafe_fields)]
#![allow(incomplete_features)]
#![forbid(dead_code)]
use faultwise::Error;

#[derive(Error)]
#[error("unsafe field")]
pub struct Guarded {
    pub unsafe len: usize,
}

impl std::fmt::Debug for Guarded {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        f.write_str("Guarded")
    }
}
