//! The `#[derive(Error)]` plug-in of faultwise. The work is done by the C++ core; this crate is
//! the descriptor the compiler loads and the bridge that carries tokens to the core and back.
//! Use it through the `faultwise` crate, which re-exports the derive.

mod bridge;

use proc_macro::TokenStream;

#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    bridge::derive_error(input)
}
