// edition: 2024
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

// `gen` is reserved from 2024 on: the field is written raw.
#[derive(Error, Debug)]
#[error("gen {r#gen}, {}", .r#gen + 1)]
struct Gen {
    r#gen: u8,
}

#[derive(Error, Debug)]
enum Outer {
    #[error("gen failed")]
    Gen(#[source] Gen),
    #[error(transparent)]
    App(#[from] errors::AppError),
}

fn main() {
    errors::check();
    locations::check();
    messages::check();
    assert_eq!(Gen { r#gen: 1 }.to_string(), "gen 1, 2");
    let outer = Outer::Gen(Gen { r#gen: 7 });
    assert_eq!(errors::chain(&outer), ["gen failed", "gen 7, 8"]);
    let app = Outer::from(errors::AppError::Limit { limit: 1, got: 4 });
    assert_eq!(errors::chain(&app), ["limit 1 exceeded by 3"]);
}
