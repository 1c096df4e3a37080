//! A crate that enables no feature still gets `provide` on a compiler that accepts the
//! error-request API: the errors of `faultwise_tests::unflagged` offer their backtraces and
//! locations to this crate, which enables the feature only to ask for them.
#![cfg(feature = "nightly")]
#![feature(error_generic_member_access)]

use faultwise_tests::unflagged::{Inner, Outer};
use std::backtrace::Backtrace;
use std::error::request_ref;
use std::panic::Location;

/// `e` offers exactly `expected`, not an equal copy.
fn offers<T: ?Sized + 'static>(e: &dyn std::error::Error, expected: &T) -> bool {
    request_ref::<T>(e).is_some_and(|got| std::ptr::eq(got, expected))
}

#[test]
fn errors_of_an_unflagged_crate_provide() {
    let inner = Inner::from(std::fmt::Error);
    assert!(offers(&inner, &inner.backtrace));
    assert!(offers(&inner, inner.location));

    let outer = Outer::Forwarded(Inner::from(std::fmt::Error));
    let Outer::Forwarded(inner) = &outer else {
        unreachable!()
    };
    assert!(offers(&outer, &inner.backtrace));
    let own = Outer::Own(Some(Backtrace::capture()));
    let Outer::Own(Some(backtrace)) = &own else {
        unreachable!()
    };
    assert!(offers(&own, backtrace));
    assert!(request_ref::<Location<'static>>(&Outer::Own(None)).is_none());
}
