//! What a report shows of what errors provide. Where the compiler accepts the error-request API,
//! each error's location and the deepest captured backtrace, though neither this crate nor the
//! runtime sets a feature or a cfg for it; elsewhere, what the messages say.
#![cfg_attr(feature = "nightly", feature(error_generic_member_access))]

use faultwise::{Error, Report, ReportRef};
use std::backtrace::Backtrace;
use std::num::ParseIntError;
use std::panic::Location;

/// Derived: on the API's compilers its `provide` offers its location, then its source's
/// backtrace before its own.
#[derive(Error, Debug)]
#[error("cannot parse")]
struct Parse {
    #[from]
    source: ParseIntError,
    #[location]
    location: &'static Location<'static>,
    backtrace: Backtrace,
}

fn parse_error() -> ParseIntError {
    "x".parse::<u8>().unwrap_err()
}

/// The one-line form, then the multi-line form that `{:?}` and `{:#}` both print, of an owned
/// and of a borrowed report.
fn assert_forms(report: &Report, line: &str, lines: &str) {
    let borrowed = ReportRef::new(report.error());
    for (form, one, many, alternate) in [
        (
            "owned",
            report.to_string(),
            format!("{report:?}"),
            format!("{report:#}"),
        ),
        (
            "borrowed",
            borrowed.to_string(),
            format!("{borrowed:?}"),
            format!("{borrowed:#}"),
        ),
    ] {
        assert_eq!(one, line, "{form}, one line");
        assert_eq!(many, lines, "{form}, {{:?}}");
        assert_eq!(alternate, lines, "{form}, {{:#}}");
    }
}

#[cfg(not(feature = "nightly"))]
#[test]
fn without_the_api_only_messages() {
    let mut parse = Parse::from(parse_error());
    parse.backtrace = Backtrace::force_capture();
    assert_forms(
        &Report::from(parse),
        "cannot parse: invalid digit found in string",
        "cannot parse\n\nCaused by:\n    invalid digit found in string",
    );
}

#[cfg(feature = "nightly")]
mod provided {
    use super::{assert_forms, parse_error, Backtrace, Location, Parse, Report};
    use std::error::Request;
    use std::fmt;

    /// Provides its own location and backtrace and nothing of its source's, as a hand-written
    /// `provide` may: the backtrace it provides is not the deepest one.
    #[derive(Debug)]
    struct Own {
        message: &'static str,
        source: Box<dyn std::error::Error + Send + Sync>,
        location: &'static Location<'static>,
        backtrace: Backtrace,
    }

    impl fmt::Display for Own {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str(self.message)
        }
    }

    impl std::error::Error for Own {
        fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
            Some(&*self.source)
        }

        fn provide<'a>(&'a self, request: &mut Request<'a>) {
            request.provide_ref::<Location<'static>>(self.location);
            request.provide_ref::<Backtrace>(&self.backtrace);
        }
    }

    #[track_caller]
    fn own(message: &'static str, source: impl std::error::Error + Send + Sync + 'static) -> Own {
        let backtrace = Backtrace::force_capture();
        let (source, location) = (Box::new(source), Location::caller());
        Own {
            message,
            source,
            location,
            backtrace,
        }
    }

    #[test]
    fn locations_and_the_deepest_captured_backtrace() {
        let mut parse = Parse::from(parse_error());
        parse.backtrace = Backtrace::disabled();
        let parse_at = parse.location;
        let middle = own("", parse);
        let (middle_at, deepest) = (middle.location, middle.backtrace.to_string());
        let outer = own("cannot load", middle);
        let outer_at = outer.location;
        let expected = format!(
            "cannot load\n    at {outer_at}\n\nCaused by:\n    0: at {middle_at}\n    1: cannot parse\n       \
             at {parse_at}\n    2: invalid digit found in string\n\nStack backtrace:\n{}",
            deepest.trim_end_matches('\n')
        );
        let one_line = "cannot load: cannot parse: invalid digit found in string";
        assert_forms(&Report::from(outer), one_line, &expected);
    }
}
