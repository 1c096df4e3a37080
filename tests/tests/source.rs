//! `source()` of derived errors: which field it returns, `Option` sources, boxed trait-object
//! sources, and whole chains walked through `source()`.

use faultwise::Error;
use std::error::Error as _;
use std::fmt;
use std::ops::{Deref, DerefMut};
use std::rc::Rc;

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

// `Rc` implements no `Error`, even of an error: the source is the error it points to.
#[derive(Error, Debug)]
#[error("shared")]
struct Shared {
    #[source]
    cause: Rc<Root>,
}

#[derive(Error, Debug)]
enum SharedVariants {
    #[error("shared")]
    Counted(#[source] Rc<Root>),
    #[error("shared object")]
    Object { source: Rc<dyn std::error::Error> },
}

// An error that also derefs to the boxed error it wraps is an error first: the source itself.
#[derive(Debug)]
struct Wrapped(Box<dyn std::error::Error + Send + Sync>);

impl fmt::Display for Wrapped {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "wrapped {}", self.0)
    }
}

impl std::error::Error for Wrapped {}

impl Deref for Wrapped {
    type Target = dyn std::error::Error + Send + Sync;
    fn deref(&self) -> &Self::Target {
        &*self.0
    }
}

impl DerefMut for Wrapped {
    fn deref_mut(&mut self) -> &mut Self::Target {
        &mut *self.0
    }
}

#[derive(Error, Debug)]
enum Wrapping {
    #[error("marked")]
    Marked(#[source] Wrapped),
    #[error("converted")]
    Converted {
        #[from]
        inner: Wrapped,
    },
    #[error(transparent)]
    Transparent(Wrapped),
}

// An inherent method of the source's type does not take the derive's place.
#[derive(Error, Debug)]
#[error("quirky")]
struct Quirky(&'static str);

impl Quirky {
    fn as_dyn_error(&self) -> &'static str {
        self.0
    }
}

#[derive(Error, Debug)]
#[error("around quirky")]
struct AroundQuirky(#[source] Quirky);

#[test]
fn sources_behind_pointers_and_of_many_sides() {
    let shared = Shared {
        cause: Rc::new(Root),
    };
    assert!(shared.source().unwrap().is::<Root>());
    assert!(SharedVariants::Counted(Rc::new(Root))
        .source()
        .unwrap()
        .is::<Root>());
    let object = SharedVariants::Object {
        source: Rc::new(Root),
    };
    assert!(object.source().unwrap().is::<Root>());

    let wrapped = || Wrapped(Box::new(Root));
    assert!(Wrapping::Marked(wrapped())
        .source()
        .unwrap()
        .is::<Wrapped>());
    assert!(Wrapping::from(wrapped()).source().unwrap().is::<Wrapped>());
    let transparent = Wrapping::Transparent(wrapped());
    assert_eq!(transparent.to_string(), "wrapped root cause");
    assert!(transparent.source().is_none());

    let quirky = AroundQuirky(Quirky("inherent"));
    assert_eq!(quirky.0.as_dyn_error(), "inherent");
    assert!(quirky.source().unwrap().is::<Quirky>());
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
