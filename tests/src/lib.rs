//! The end-to-end tests are in `tests/`. This library only runs the Rust examples of the READMEs
//! as doc tests, so that what a reader copies from them builds.

#[cfg(doctest)]
#[doc = include_str!("../../README.md")]
pub struct RepositoryReadme;

#[cfg(doctest)]
#[doc = include_str!("../../faultwise/README.md")]
pub struct FaultwiseReadme;
