// edition: 2021
// Generated code must need no change when this crate moves to the next edition; the `gen`
// field below is this program's own choice.
#![deny(rust_2024_compatibility)]
#![allow(keyword_idents_2024)]

use faultwise::Error;

mod errors {
    include!("shared/errors.rs");
}

mod locations {
    include!("shared/locations.rs");
}

mod messages {
    include!("shared/messages.rs");
}

// `gen` is still a plain identifier in 2021.
#[derive(Error, Debug)]
#[error("gen {gen}, {}", .gen + 1)]
struct Gen {
    gen: u8,
}

fn main() {
    errors::check();
    locations::check();
    messages::check();
    assert_eq!(Gen { gen: 1 }.to_string(), "gen 1, 2");
}
