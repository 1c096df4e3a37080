//! derive_more's `Display` (and `From`) beside faultwise's `Error` with no `#[error]` attribute:
//! faultwise then writes no `Display`, only `Error` with its sources and its `From` impls, and
//! each derive passes over the other's attributes.

use faultwise::Error;
use std::error::Error as _;
use std::io;

#[derive(derive_more::Display, Error, Debug)]
enum StoreError {
    #[display(fmt = "cannot open {}", path)]
    Open { path: String, source: io::Error },
    #[display(fmt = "key {:?} is missing", _0)]
    Missing(String),
    #[display(fmt = "corrupt")]
    Corrupt(#[from] std::str::Utf8Error),
}

#[derive(derive_more::Display, Error, Debug)]
#[display(fmt = "request {} failed", id)]
struct RequestError {
    id: u32,
    #[source]
    cause: StoreError,
}

// derive_more writes the conversions; faultwise the sources.
#[derive(derive_more::Display, derive_more::From, Error, Debug)]
enum AppError {
    #[display(fmt = "store")]
    Store(#[source] StoreError),
    #[display(fmt = "request")]
    Request(#[source] RequestError),
}

fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
    std::iter::successors(Some(err), |e| (*e).source())
        .map(ToString::to_string)
        .collect()
}

fn decode(bytes: &[u8]) -> Result<&str, StoreError> {
    Ok(std::str::from_utf8(bytes)?)
}

fn fetch(id: u32) -> Result<String, AppError> {
    let cause = StoreError::Open {
        path: format!("/data/{id}"),
        source: io::Error::from(io::ErrorKind::NotFound),
    };
    Err(RequestError { id, cause })?
}

#[test]
fn derive_mores_display_with_faultwises_sources() {
    let e = fetch(4).unwrap_err();
    assert_eq!(
        chain(&e),
        [
            "request",
            "request 4 failed",
            "cannot open /data/4",
            "entity not found"
        ]
    );
    assert_eq!(
        StoreError::Missing("k".into()).to_string(),
        "key \"k\" is missing"
    );
    assert!(StoreError::Missing("k".into()).source().is_none());
    let corrupt = AppError::from(decode(&[0xff]).unwrap_err());
    assert_eq!(chain(&corrupt)[..2], ["store", "corrupt"]);
    assert!(corrupt
        .source()
        .unwrap()
        .source()
        .unwrap()
        .is::<std::str::Utf8Error>());
}
