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

// Expressions in the arguments as 2024 reads them: `if let`, whose temporaries 2024 drops
// sooner, a const block from an `expr` fragment, which matches const blocks from 2024 on, and a
// slice pattern under 2024's binding rules.
#[derive(Error, Debug)]
#[error("{}", if let Some(x @ 2..) = .limit.as_ref().map(|x| *x) { x } else { 0 })]
struct Chained {
    limit: Option<u8>,
}

macro_rules! with_expr {
    ($name:ident, $e:expr) => {
        #[derive(Error, Debug)]
        #[error(r#"raw "{0}" {}"#, $e)]
        struct $name(u8);
    };
}
with_expr!(ConstBlock, const { 1 + 1 });

#[derive(Error, Debug)]
enum Borrowed<'a> {
    #[error("{}", match .0 { &[first, ..] => first, [] => &0 })]
    Slice(&'a [u8]),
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
    assert_eq!(Chained { limit: Some(3) }.to_string(), "3");
    assert_eq!(Chained { limit: Some(1) }.to_string(), "0");
    assert_eq!(ConstBlock(1).to_string(), "raw \"1\" 2");
    assert_eq!(Borrowed::Slice(&[4, 5]).to_string(), "4");
    assert_eq!(Borrowed::Slice(&[]).to_string(), "0");
}
