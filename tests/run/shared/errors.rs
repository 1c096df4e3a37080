// The representative errors that every edition program derives and checks: a struct with
// placeholders and a source, a tuple struct with #[from], an enum with display, transparent,
// from and optional-source variants, and generic errors. Written in syntax that every edition
// accepts, and included by each program so that one set of checks runs in all of them.

use faultwise::Error;
use std::error::Error as StdError;
use std::io;
use std::num::ParseIntError;

#[derive(Error, Debug)]
#[error("cannot read {path:?} (attempt {attempt}): {source}")]
pub struct ReadError {
    pub path: String,
    pub attempt: u32,
    pub source: io::Error,
}

#[derive(Error, Debug)]
#[error("bad number: {0}")]
pub struct BadNumber(#[from] ParseIntError);

#[derive(Error, Debug)]
pub enum AppError {
    #[error("configuration: {0}")]
    Config(#[from] ReadError),
    #[error(transparent)]
    Number(#[from] BadNumber),
    #[error("limit {limit} exceeded by {}", .got - .limit)]
    Limit { limit: u32, got: u32 },
    #[error("optional cause")]
    Maybe { source: Option<io::Error> },
}

#[derive(Error, Debug)]
#[error("while {action}: {inner}")]
pub struct Context<E> {
    pub action: &'static str,
    #[source]
    pub inner: E,
}

#[derive(Error, Debug)]
pub enum Either<L, R> {
    #[error(transparent)]
    Left(L),
    #[error("right: {0:?}")]
    Right(R),
}

pub const MAX_LEN: usize = 8;

// `MAX_LEN` is no field: the format macro captures it, as in its own format strings.
#[derive(Error, Debug)]
#[error("{len} is over {MAX_LEN}")]
pub struct TooLong {
    pub len: usize,
}

/// The messages of `err` and of every source below it.
pub fn chain(err: &(dyn StdError + 'static)) -> Vec<String> {
    let mut messages = vec![err.to_string()];
    let mut next = err.source();
    while let Some(cause) = next {
        messages.push(cause.to_string());
        next = cause.source();
    }
    messages
}

fn parse_number(text: &str) -> Result<u32, BadNumber> {
    Ok(text.parse::<u32>()?)
}

fn load(text: &str) -> Result<u32, AppError> {
    Ok(parse_number(text)?)
}

fn read_error() -> ReadError {
    ReadError {
        path: "app.toml".to_string(),
        attempt: 2,
        source: io::Error::new(io::ErrorKind::NotFound, "no such file"),
    }
}

const BAD_NUMBER: [&str; 2] = [
    "bad number: invalid digit found in string",
    "invalid digit found in string",
];

pub fn check() {
    let read = read_error();
    assert_eq!(
        chain(&read),
        [
            "cannot read \"app.toml\" (attempt 2): no such file",
            "no such file"
        ]
    );

    let bad = parse_number("x1").unwrap_err();
    assert_eq!(chain(&bad), BAD_NUMBER);

    let config = AppError::from(read_error());
    assert_eq!(chain(&config).len(), 3);
    assert!(chain(&config)[0].starts_with("configuration: cannot read"));

    // Transparent: the inner error's text, and its source rather than the inner error itself.
    let number = load("x1").unwrap_err();
    assert_eq!(chain(&number), BAD_NUMBER);
    assert_eq!(load("42").unwrap(), 42);

    assert_eq!(TooLong { len: 9 }.to_string(), "9 is over 8");

    let limit = AppError::Limit { limit: 3, got: 5 };
    assert_eq!(chain(&limit), ["limit 3 exceeded by 2"]);
    assert!(AppError::Maybe { source: None }.source().is_none());
    let cause = Some(io::Error::new(io::ErrorKind::Other, "cause"));
    assert_eq!(
        chain(&AppError::Maybe { source: cause }),
        ["optional cause", "cause"]
    );

    let context = Context {
        action: "loading",
        inner: limit,
    };
    assert_eq!(
        chain(&context),
        [
            "while loading: limit 3 exceeded by 2",
            "limit 3 exceeded by 2"
        ]
    );

    let left: Either<BadNumber, u8> = Either::Left(bad);
    assert_eq!(chain(&left), BAD_NUMBER);
    let right: Either<BadNumber, &str> = Either::Right("r");
    assert_eq!(chain(&right), ["right: \"r\""]);
}
