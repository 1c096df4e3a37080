//! Sources that are no errors themselves but deref to one, as `anyhow::Error` and `eyre::Report`
//! do (tests/interop runs these shapes against Debian's crates), and references to errors: the
//! source is the error they point to, in every source role, so that it downcasts to its own type
//! and chains through it; an error that also derefs to one stays its own source.

use faultwise::Error;
use std::error::Error as _;
use std::fmt;
use std::ops::Deref;
use std::panic::{RefUnwindSafe, UnwindSafe};

#[derive(Error, Debug)]
#[error("leaf")]
struct Leaf;

#[derive(Error, Debug)]
#[error("middle")]
struct Middle(#[source] Leaf);

/// An opaque error handle of the user's, shaped like `anyhow::Error`: `Display` and `Debug`, no
/// `Error`, and a deref to the boxed error object. Its inherent method named like the runtime's
/// changes nothing.
struct Opaque(Box<dyn std::error::Error + Send + Sync>);

impl Opaque {
    fn new(e: impl std::error::Error + Send + Sync + 'static) -> Self {
        Opaque(Box::new(e))
    }

    #[allow(dead_code)]
    fn as_dyn_error(&self) -> &(dyn std::error::Error + Send + Sync) {
        &*self.0
    }
}

impl Deref for Opaque {
    type Target = dyn std::error::Error + Send + Sync + 'static;
    fn deref(&self) -> &Self::Target {
        &*self.0
    }
}

impl fmt::Display for Opaque {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        fmt::Display::fmt(&*self.0, f)
    }
}

impl fmt::Debug for Opaque {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        fmt::Debug::fmt(&*self.0, f)
    }
}

#[derive(Error, Debug)]
#[error("marked")]
struct Marked(#[source] Opaque);

#[derive(Error, Debug)]
#[error("named")]
struct Named {
    source: Opaque,
}

#[derive(Error, Debug)]
#[error("optional")]
struct Optional {
    #[source]
    cause: Option<Opaque>,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct Forwarded(#[from] Opaque);

#[derive(Error, Debug)]
enum App<T: fmt::Debug + fmt::Display> {
    #[error("value {0}")]
    Value(T),
    #[error("named")]
    Named { source: Opaque },
    #[error("converted")]
    Converted(#[from] Opaque),
    #[error("optional")]
    Optional(#[source] Option<Opaque>),
    #[error(transparent)]
    Other(Opaque),
}

fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
    std::iter::successors(Some(err), |e| (*e).source())
        .map(ToString::to_string)
        .collect()
}

fn opaque() -> Opaque {
    Opaque::new(Middle(Leaf))
}

#[test]
fn a_type_that_derefs_to_an_error_gives_that_error_in_every_role() {
    let sources: [Box<dyn std::error::Error>; 5] = [
        Box::new(Marked(opaque())),
        Box::new(Named { source: opaque() }),
        Box::new(Optional {
            cause: Some(opaque()),
        }),
        Box::new(App::<u8>::Named { source: opaque() }),
        Box::new(App::<u8>::from(opaque())),
    ];
    for e in &sources {
        assert!(e.source().unwrap().is::<Middle>(), "{e}");
        assert_eq!(chain(&**e)[1..], ["middle", "leaf"], "{e}");
    }
    assert!(Optional { cause: None }.source().is_none());
    assert!(App::<u8>::Optional(None).source().is_none());
    let some = App::<u8>::Optional(Some(opaque()));
    assert!(some.source().unwrap().is::<Middle>());
    assert_eq!(App::Value(3).to_string(), "value 3");
}

#[test]
fn transparent_forwarding_shows_and_chains_the_object() {
    let e = Forwarded::from(opaque());
    assert_eq!(e.to_string(), "middle");
    assert!(e.source().unwrap().is::<Leaf>());
    let other = App::<u8>::Other(opaque());
    assert_eq!(other.to_string(), "middle");
    assert_eq!(chain(&other), ["middle", "leaf"]);
}

// A source that is the same error as one behind a pointer, or the pointer itself.
#[test]
fn the_source_is_what_a_hand_written_impl_returns() {
    let marked = Marked(opaque());
    let by_hand: &(dyn std::error::Error + 'static) = &*marked.0;
    assert!(std::ptr::addr_eq(marked.source().unwrap(), by_hand));
}

/// An error that also derefs to the error it wraps: its own source, as before.
#[derive(Debug)]
struct Wrapper(Opaque);

impl fmt::Display for Wrapper {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "wrapper of {}", self.0)
    }
}

impl std::error::Error for Wrapper {}

impl Deref for Wrapper {
    type Target = dyn std::error::Error + Send + Sync + 'static;
    fn deref(&self) -> &Self::Target {
        &*self.0
    }
}

#[derive(Error, Debug)]
#[error("around")]
struct AroundWrapper(#[from] Wrapper);

#[test]
fn an_error_that_derefs_to_one_stays_its_own_source() {
    let e = AroundWrapper::from(Wrapper(opaque()));
    assert!(e.source().unwrap().is::<Wrapper>());
    assert_eq!(chain(&e), ["around", "wrapper of middle"]);
}

// References to errors, of any lifetime, give the error they refer to.
#[derive(Error, Debug)]
#[error("borrowed")]
struct Borrowed<'a> {
    #[source]
    cause: &'a (dyn std::error::Error + Send + Sync + 'static),
}

#[derive(Error, Debug)]
enum BorrowedVariants<'a> {
    #[error("object")]
    Object(#[from] &'a (dyn std::error::Error + 'static)),
    #[error("sized")]
    Sized { source: &'a Middle },
    #[error("optional")]
    Optional(#[source] Option<&'a (dyn std::error::Error + Sync + 'static)>),
    #[error(transparent)]
    Transparent(&'static (dyn std::error::Error + Send + Sync + UnwindSafe + RefUnwindSafe)),
}

static MIDDLE: Middle = Middle(Leaf);

#[test]
fn a_reference_gives_the_error_it_refers_to() {
    let middle = Middle(Leaf);
    let e = Borrowed { cause: &middle };
    assert!(e.source().unwrap().is::<Middle>());
    assert_eq!(chain(e.source().unwrap()), ["middle", "leaf"]);
    assert!(
        BorrowedVariants::from(&middle as &(dyn std::error::Error + 'static))
            .source()
            .unwrap()
            .is::<Middle>()
    );
    let sized = BorrowedVariants::Sized { source: &middle };
    let referent = sized.source().unwrap().downcast_ref::<Middle>();
    assert!(std::ptr::eq(referent.unwrap(), std::ptr::from_ref(&middle)));
    let optional = BorrowedVariants::Optional(Some(&middle));
    assert!(optional.source().unwrap().is::<Middle>());
    let transparent = BorrowedVariants::Transparent(&MIDDLE);
    assert_eq!(transparent.to_string(), "middle");
    assert!(transparent.source().unwrap().is::<Leaf>());
}

// Boxed error objects carry any set of the auto traits that std allows on them.
#[derive(Error, Debug)]
enum Boxes {
    #[error("unwind-safe")]
    UnwindSafe(#[from] Box<dyn std::error::Error + Send + Sync + UnwindSafe + RefUnwindSafe>),
    #[error("unpin")]
    Unpin {
        source: Box<dyn std::error::Error + Unpin + RefUnwindSafe>,
    },
    #[error(transparent)]
    Transparent(Box<dyn std::error::Error + Sync + RefUnwindSafe>),
}

#[test]
fn boxed_objects_with_any_auto_traits_are_sources() {
    let boxes = [
        Boxes::from(Box::new(Middle(Leaf)) as Box<_>),
        Boxes::Unpin {
            source: Box::new(Middle(Leaf)),
        },
    ];
    for e in &boxes {
        assert!(e.source().unwrap().is::<Middle>(), "{e}");
    }
    let transparent = Boxes::Transparent(Box::new(Middle(Leaf)));
    assert_eq!(chain(&transparent), ["middle", "leaf"]);
}
