//! Offers faultwise's derive as this crate's own, as frameworks re-export the crates they build
//! on: its users depend on this crate alone and name the runtime by its path here.

/// Everything of faultwise: the derive and the support that its code imports.
pub mod errors {
    pub use faultwise::*;
}

/// Declares an error around a source, deriving through this crate's path as a facade's macros
/// do: `$crate` names this crate wherever the macro is used.
#[macro_export]
macro_rules! wrapping_error {
    ($name:ident, $message:literal, $source:ty) => {
        #[derive($crate::errors::Error, Debug)]
        #[faultwise(crate = $crate::errors)]
        #[error($message)]
        pub struct $name(#[from] pub $source);
    };
}
