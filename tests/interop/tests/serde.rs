//! Error types that also derive serde's `Serialize` and `Deserialize`, with serde's attributes on
//! the type, its variants and its fields beside faultwise's: each derive reads its own and
//! leaves the other's alone, also where both say `transparent` or `source` is a field that serde
//! skips. serde_fmt shows what serde sees; serde's value deserializers feed it back.

use faultwise::Error;
use serde::de::value::{Error as ValueError, MapDeserializer};
use serde::de::IntoDeserializer;
use serde::{Deserialize, Serialize, Serializer};
use std::error::Error as _;
use std::fmt::Display;
use std::io;

#[derive(Error, Debug, Serialize, Deserialize, PartialEq)]
#[serde(tag = "kind", rename_all = "snake_case")]
enum ApiError {
    #[error("{resource} {id} not found")]
    #[serde(rename = "missing")]
    NotFound {
        resource: String,
        #[serde(rename = "identifier")]
        id: u32,
    },
    #[serde(rename_all = "camelCase")]
    #[error("invalid {field_name}: {reason:?}")]
    Invalid {
        #[serde(alias = "name")]
        field_name: String,
        #[serde(default, skip_serializing_if = "String::is_empty")]
        reason: String,
    },
    #[error("rate limited")]
    #[serde(skip_deserializing)]
    RateLimited,
}

#[derive(Error, Debug, Clone, Copy, PartialEq, Eq, Serialize, Deserialize)]
#[serde(rename_all = "SCREAMING_SNAKE_CASE")]
enum Code {
    #[error("not found")]
    NotFound,
    #[error("permission denied")]
    #[serde(rename = "FORBIDDEN")]
    Denied,
}

#[derive(Error, Debug, Serialize, Deserialize)]
#[serde(rename_all = "camelCase", deny_unknown_fields)]
#[error("request {request_id} failed with {code}")]
struct RequestError {
    request_id: String,
    code: Code,
    #[serde(skip)]
    #[source]
    cause: Option<ApiError>,
}

// Both derives are transparent: serde as the field, faultwise forwarding to it.
#[derive(Error, Debug, Serialize, Deserialize)]
#[serde(transparent)]
#[error(transparent)]
struct Wire(#[from] Code);

#[derive(Error, Debug, Serialize)]
#[error("cannot open {path}")]
struct OpenError {
    path: String,
    #[serde(serialize_with = "as_text")]
    source: io::Error,
}

fn as_text<S: Serializer>(value: &impl Display, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.collect_str(value)
}

#[derive(Error, Debug, Serialize, Deserialize)]
#[serde(bound(serialize = "T: Serialize", deserialize = "T: Deserialize<'de>"))]
#[error("rejected {value:?}")]
struct Rejected<T: std::fmt::Debug> {
    value: T,
    #[serde(skip)]
    #[source]
    why: Option<Code>,
}

fn shown(value: &impl Serialize) -> String {
    format!("{:?}", serde_fmt::to_debug(value))
}

fn map<'a, T: Deserialize<'a>>(entries: &[(&'a str, &'a str)]) -> Result<T, ValueError> {
    T::deserialize(MapDeserializer::new(entries.iter().copied()))
}

#[test]
fn each_derive_reads_its_own_attributes() {
    let missing = ApiError::NotFound {
        resource: "user".into(),
        id: 7,
    };
    let invalid = ApiError::Invalid {
        field_name: "email".into(),
        reason: String::new(),
    };
    let request = RequestError {
        request_id: "r-1".into(),
        code: Code::Denied,
        cause: Some(ApiError::RateLimited),
    };
    let open = OpenError {
        path: "/etc/app".into(),
        source: io::Error::from(io::ErrorKind::NotFound),
    };
    let cases: [(&dyn std::error::Error, &str, String); 6] = [
        (&missing, "user 7 not found", shown(&missing)),
        (&invalid, "invalid email: \"\"", shown(&invalid)),
        (
            &request,
            "request r-1 failed with permission denied",
            shown(&request),
        ),
        (
            &Wire(Code::NotFound),
            "not found",
            shown(&Wire(Code::NotFound)),
        ),
        (&open, "cannot open /etc/app", shown(&open)),
        (
            &Rejected {
                value: 3u8,
                why: None,
            },
            "rejected 3",
            shown(&Rejected {
                value: 3u8,
                why: None,
            }),
        ),
    ];
    let serialized = [
        r#"ApiError { kind: "missing", resource: "user", identifier: 7 }"#,
        r#"ApiError { kind: "invalid", fieldName: "email" }"#,
        r#"RequestError { requestId: "r-1", code: FORBIDDEN }"#,
        "NOT_FOUND",
        r#"OpenError { path: "/etc/app", source: entity not found }"#,
        r#"Rejected { value: 3 }"#,
    ];
    for ((error, text, serde), expected) in cases.iter().zip(serialized) {
        assert_eq!(error.to_string(), *text);
        assert_eq!(serde, expected, "{error:?}");
    }
    assert!(request.source().unwrap().is::<ApiError>());
    assert!(open.source().unwrap().is::<io::Error>());
}

#[test]
fn deserialized_errors_display_and_chain() {
    let code = Code::deserialize("FORBIDDEN".into_deserializer()).map_err(|e: ValueError| e);
    assert_eq!(code.unwrap().to_string(), "permission denied");
    let wire = Wire::deserialize("NOT_FOUND".into_deserializer()).map_err(|e: ValueError| e);
    assert_eq!(wire.unwrap().to_string(), "not found");

    let invalid: ApiError = map(&[("kind", "invalid"), ("name", "email")]).unwrap();
    assert_eq!(invalid.to_string(), "invalid email: \"\"");
    let skipped = map::<ApiError>(&[("kind", "rate_limited")]).unwrap_err();
    assert!(skipped.to_string().contains("rate_limited"), "{skipped}");

    let request: RequestError = map(&[("requestId", "r-2"), ("code", "NOT_FOUND")]).unwrap();
    assert_eq!(request.to_string(), "request r-2 failed with not found");
    assert!(request.source().is_none());
    let unknown = map::<RequestError>(&[("requestId", "r-3"), ("code", "NOT_FOUND"), ("x", "")]);
    assert!(unknown.is_err());

    let rejected: Rejected<String> = map(&[("value", "v")]).unwrap();
    assert_eq!(rejected.to_string(), "rejected \"v\"");
}
