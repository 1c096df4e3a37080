//! The error types of regex, clap and log as `#[from]` and `#[source]` fields of derived errors,
//! shown in messages and walked as sources, with `?` from the crates' own calls.

use clap::{Arg, Command};
use faultwise::Error;
use std::error::Error as _;

#[derive(Error, Debug)]
enum CliError {
    #[error("bad pattern")]
    Pattern(#[from] regex::Error),
    #[error(transparent)]
    Args(#[from] clap::Error),
    #[error("bad log level {given:?}")]
    Level {
        given: String,
        #[source]
        cause: log::ParseLevelError,
    },
    #[error("logger: {0}")]
    Logger(#[from] log::SetLoggerError),
    #[error("{kind}: {}", .source.kind())]
    Usage {
        kind: &'static str,
        source: clap::Error,
    },
}

fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
    std::iter::successors(Some(err), |e| (*e).source())
        .map(ToString::to_string)
        .collect()
}

fn command() -> Command {
    Command::new("app").arg(Arg::new("pattern").required(true))
}

fn run(args: &[&str]) -> Result<usize, CliError> {
    let matches = command().try_get_matches_from(args)?;
    let pattern: &String = matches.get_one("pattern").expect("required");
    let level = std::env::var("APP_LOG").unwrap_or_else(|_| "info".into());
    let _: log::Level = level.parse().map_err(|cause| CliError::Level {
        given: level.clone(),
        cause,
    })?;
    Ok(regex::Regex::new(pattern)?.captures_len())
}

struct Quiet;

impl log::Log for Quiet {
    fn enabled(&self, _: &log::Metadata<'_>) -> bool {
        false
    }
    fn log(&self, _: &log::Record<'_>) {}
    fn flush(&self) {}
}

static QUIET: Quiet = Quiet;

#[test]
fn the_crates_errors_convert_show_and_chain() {
    assert_eq!(run(&["app", "(a)(b)"]).unwrap(), 3);

    let e = run(&["app", "(unclosed"]).unwrap_err();
    assert!(matches!(e, CliError::Pattern(regex::Error::Syntax(_))));
    let texts = chain(&e);
    assert_eq!(texts[0], "bad pattern");
    assert!(texts[1].contains("unclosed group"), "{texts:?}");

    let e = run(&["app"]).unwrap_err();
    let clap = command().try_get_matches_from(["app"]).unwrap_err();
    assert_eq!(e.to_string(), clap.to_string());
    assert_eq!(
        e.source().map(ToString::to_string),
        clap.source().map(ToString::to_string)
    );
    let kind = clap.kind();
    assert_eq!(kind, clap::error::ErrorKind::MissingRequiredArgument);
    let usage = CliError::Usage {
        kind: "usage",
        source: clap,
    };
    assert_eq!(usage.to_string(), format!("usage: {kind}"));
    assert!(usage.source().unwrap().is::<clap::Error>());

    let level = CliError::Level {
        given: "loud".into(),
        cause: "loud".parse::<log::Level>().unwrap_err(),
    };
    assert_eq!(
        chain(&level),
        [
            "bad log level \"loud\"",
            "attempted to convert a string that doesn't match an existing log level"
        ]
    );

    log::set_logger(&QUIET).unwrap();
    let e = CliError::from(log::set_logger(&QUIET).unwrap_err());
    assert!(e.to_string().starts_with("logger: "), "{e}");
    assert!(e.source().unwrap().is::<log::SetLoggerError>());
}
