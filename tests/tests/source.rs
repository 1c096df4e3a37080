//! `source()` of derived errors: which field it returns, `Option` sources, boxed trait-object
//! sources, and whole chains walked through `source()`.

use faultwise::Error;
use std::error::Error as _;

#[derive(Error, Debug)]
#[error("root cause")]
struct Root;

#[derive(Error, Debug)]
#[error("marked, beside {source}")]
struct Marked {
    #[source]
    cause: Root,
    source: Root,
}

#[derive(Error, Debug)]
#[error("implicit {detail}")]
struct Implicit {
    detail: u8,
    source: Root,
}

#[derive(Error, Debug)]
#[error("positional {0}")]
struct PositionalMarked(u8, #[source] Root);

// A tuple field is never the source by its position alone.
#[derive(Error, Debug)]
#[error("no source")]
struct NoSource(Root);

// The compiler expands `cfg_attr` and drops `cfg`-disabled fields before the derive sees them.
#[derive(Error, Debug)]
#[error("configured")]
struct Configured {
    #[cfg_attr(all(), source)]
    cause: Root,
    #[cfg(any())]
    gone: u8,
}

#[derive(Error, Debug)]
#[error("maybe")]
struct Maybe {
    #[source]
    cause: Option<Root>,
}

#[derive(Error, Debug)]
#[error("boxed")]
struct Boxed(#[source] Box<dyn std::error::Error + Send + Sync>);

#[derive(Error, Debug)]
#[error("plain boxed")]
struct PlainBoxed {
    source: Box<dyn std::error::Error + 'static>,
}

fn source_text(err: &dyn std::error::Error) -> Option<String> {
    err.source().map(ToString::to_string)
}

#[test]
fn source_is_the_marked_or_implicit_field() {
    let marked = Marked {
        cause: Root,
        source: Root,
    };
    let cause = marked.source().expect("a source");
    assert!(std::ptr::eq(
        cause.downcast_ref::<Root>().unwrap(),
        std::ptr::from_ref(&marked.cause)
    ));
    assert_eq!(
        source_text(&Implicit {
            detail: 0,
            source: Root
        })
        .as_deref(),
        Some("root cause")
    );
    assert_eq!(
        source_text(&PositionalMarked(1, Root)).as_deref(),
        Some("root cause")
    );
    assert_eq!(source_text(&NoSource(Root)), None);
    assert_eq!(
        source_text(&Configured { cause: Root }).as_deref(),
        Some("root cause")
    );
}

#[test]
fn option_sources_give_none_and_some() {
    assert!(Maybe { cause: None }.source().is_none());
    assert_eq!(
        source_text(&Maybe { cause: Some(Root) }).as_deref(),
        Some("root cause")
    );
}

#[test]
fn boxed_sources_are_the_inner_error() {
    let boxed = Boxed(Box::new(Root));
    assert!(boxed.source().unwrap().downcast_ref::<Root>().is_some());
    let io = std::io::Error::other("disk");
    let plain = PlainBoxed {
        source: Box::new(io),
    };
    let inner = plain.source().unwrap();
    assert_eq!(inner.to_string(), "disk");
    assert!(inner.is::<std::io::Error>());
}

#[derive(Error, Debug)]
enum Layer {
    #[error("read failed")]
    Read {
        #[source]
        cause: Middle,
    },
    #[error("leaf")]
    Leaf,
    #[error("maybe")]
    Maybe(#[source] Option<Root>),
}

#[derive(Error, Debug)]
#[error("middle layer")]
struct Middle {
    source: Root,
}

fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
    std::iter::successors(Some(err), |e| (*e).source())
        .map(ToString::to_string)
        .collect()
}

#[test]
fn chains_walk_through_every_layer() {
    let top = Layer::Read {
        cause: Middle { source: Root },
    };
    assert_eq!(chain(&top), ["read failed", "middle layer", "root cause"]);
    assert_eq!(chain(&Layer::Leaf), ["leaf"]);
    assert_eq!(chain(&Layer::Maybe(None)), ["maybe"]);
    assert_eq!(chain(&Layer::Maybe(Some(Root))), ["maybe", "root cause"]);
}
