//! `#[error(transparent)]`: Display and `source()` forwarded to the single inner field, on
//! structs, on variants and from the enum down to its variants.

use faultwise::Error;

#[derive(Error, Debug)]
#[error("root")]
struct Root;

#[derive(Error, Debug)]
#[error("inner text")]
struct Inner {
    source: Root,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct Wrapper(Inner);

#[derive(Error, Debug)]
#[error(transparent)]
struct NamedWrapper {
    inner: Inner,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct Opaque(Box<dyn std::error::Error + Send + Sync>);

fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
    std::iter::successors(Some(err), |e| (*e).source())
        .map(ToString::to_string)
        .collect()
}

#[test]
fn transparent_structs_forward_display_and_source() {
    // The inner error itself is skipped: its message stands in for the wrapper's.
    assert_eq!(
        chain(&Wrapper(Inner { source: Root })),
        ["inner text", "root"]
    );
    assert_eq!(
        chain(&NamedWrapper {
            inner: Inner { source: Root }
        }),
        ["inner text", "root"]
    );
    assert_eq!(
        chain(&Opaque(Box::new(Inner { source: Root }))),
        ["inner text", "root"]
    );
    assert_eq!(chain(&Opaque("just text".into())), ["just text"]);
}

#[derive(Error, Debug)]
enum Mixed {
    #[error("own message")]
    Own,
    #[error(transparent)]
    Forward(Inner),
    #[error(transparent)]
    Io(#[from] std::io::Error),
}

#[derive(Error, Debug)]
#[error(transparent)]
enum AllForward {
    First(Inner),
    Second {
        root: Root,
    },
    #[error("not forwarded {0}")]
    Third(u8),
}

#[test]
fn transparent_variants_forward_display_and_source() {
    assert_eq!(chain(&Mixed::Own), ["own message"]);
    assert_eq!(
        chain(&Mixed::Forward(Inner { source: Root })),
        ["inner text", "root"]
    );
    let io = std::io::Error::other("io text");
    assert_eq!(chain(&Mixed::from(io)), ["io text"]);
    assert_eq!(
        chain(&AllForward::First(Inner { source: Root })),
        ["inner text", "root"]
    );
    assert_eq!(chain(&AllForward::Second { root: Root }), ["root"]);
    assert_eq!(chain(&AllForward::Third(1)), ["not forwarded 1"]);
}

// The enum's message is for the variants without an attribute of their own; a transparent
// variant beside it still forwards, and its field's placeholders are its own.
#[derive(Error, Debug)]
#[error("failed with code {0}")]
enum EnumMessage {
    Code(u8),
    #[error(transparent)]
    Forward(#[from] Inner),
    #[error("own {0}")]
    Own(u8),
}

#[test]
fn an_enum_message_leaves_transparent_variants_forwarding() {
    assert_eq!(chain(&EnumMessage::Code(3)), ["failed with code 3"]);
    assert_eq!(
        chain(&EnumMessage::from(Inner { source: Root })),
        ["inner text", "root"]
    );
    assert_eq!(chain(&EnumMessage::Own(4)), ["own 4"]);
}
