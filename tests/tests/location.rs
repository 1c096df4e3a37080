//! `#[location]` fields under strict lints, and, on the compiler's unstable error-request API,
//! the locations that `provide` offers beside a backtrace. Where each conversion records its
//! place is checked in every edition by run/shared/locations.rs.
#![cfg_attr(feature = "nightly", feature(error_generic_member_access))]
#![deny(
    warnings,
    unused_qualifications,
    unused_lifetimes,
    single_use_lifetimes
)]
#![deny(clippy::all, clippy::pedantic)]

use faultwise::Error;
use std::panic::Location;

#[derive(Error, Debug)]
#[error("read failed at {location}")]
struct ReadError {
    #[from]
    source: std::io::Error,
    #[location]
    location: &'static Location<'static>,
}

#[derive(Error, Debug)]
enum AppError<T: std::fmt::Debug> {
    #[error("read")]
    Read(#[from] ReadError, #[location] &'static Location<'static>),
    #[error("rejected {0:?} at {1}")]
    Rejected(T, #[location] &'static Location<'static>),
}

fn read() -> Result<Vec<u8>, ReadError> {
    Ok(std::fs::read("/nonexistent/faultwise/location")?)
}
const READ_LINE: u32 = line!() - 2;

fn app() -> Result<Vec<u8>, AppError<u8>> {
    Ok(read()?)
}
const APP_LINE: u32 = line!() - 2;

#[test]
fn conversions_record_their_callers() {
    let e = app().unwrap_err();
    let AppError::Read(inner, at) = &e else {
        panic!("not Read: {e:?}")
    };
    assert_eq!((at.file(), at.line()), (file!(), APP_LINE));
    assert_eq!(
        (inner.location.file(), inner.location.line()),
        (file!(), READ_LINE)
    );
    let rejected: AppError<u8> = AppError::Rejected(7, Location::caller());
    assert!(rejected
        .to_string()
        .starts_with(&format!("rejected 7 at {}:", file!())));
}

#[cfg(feature = "nightly")]
mod provide {
    use super::{AppError, ReadError};
    use faultwise::Error;
    use std::backtrace::Backtrace;
    use std::error::request_ref;
    use std::panic::Location;

    #[derive(Error, Debug)]
    #[error("query failed")]
    struct QueryError {
        #[from]
        source: ReadError,
        backtrace: Backtrace,
        #[location]
        location: &'static Location<'static>,
    }

    #[derive(Error, Debug)]
    enum Request {
        #[error("query")]
        Query {
            #[source]
            #[backtrace]
            query: QueryError,
            #[location]
            location: &'static Location<'static>,
        },
        #[error("bare")]
        Bare {
            #[location]
            location: &'static Location<'static>,
        },
    }

    fn provided(e: &dyn std::error::Error) -> Option<&Location<'static>> {
        request_ref::<Location<'static>>(e)
    }

    /// `e` offers exactly `expected`, not an equal copy.
    fn offers<T: ?Sized + 'static>(e: &dyn std::error::Error, expected: &T) -> bool {
        request_ref::<T>(e).is_some_and(|got| std::ptr::eq(got, expected))
    }

    fn query() -> QueryError {
        QueryError::from(ReadError::from(std::io::Error::other("gone")))
    }

    // Each error offers its own location before its source's, so every error of a chain tells
    // where it was converted; the backtrace still comes from deepest down.
    #[test]
    fn each_error_offers_its_own_location() {
        let e = query();
        assert!(offers(&e, e.location));
        assert!(offers(&e, &e.backtrace));

        let e = Request::Query {
            query: query(),
            location: Location::caller(),
        };
        let Request::Query { query, location } = &e else {
            unreachable!()
        };
        assert!(offers(&e, *location));
        assert!(offers(query, query.location));
        assert!(offers(&e, &query.backtrace));

        // A variant without a backtrace offers its location too, its enum having a `provide`.
        let e = Request::Bare {
            location: Location::caller(),
        };
        assert!(provided(&e).is_some());
    }

    // Without a backtrace no `provide` is written, so that such types build on stable.
    #[test]
    fn a_location_alone_is_not_provided() {
        let e = ReadError::from(std::io::Error::other("gone"));
        assert!(provided(&e).is_none());
        assert!(provided(&AppError::<u8>::Rejected(1, Location::caller())).is_none());
    }
}
