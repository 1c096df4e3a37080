//! The end-to-end tests are in `tests/`. This library runs the Rust examples of the READMEs as
//! doc tests, so that what a reader copies from them builds, and is the crate without features
//! that derives the errors of `unflagged`.

pub mod unflagged;

#[cfg(doctest)]
#[doc = include_str!("../../README.md")]
pub struct RepositoryReadme;

#[cfg(doctest)]
#[doc = include_str!("../../faultwise/README.md")]
pub struct FaultwiseReadme;
