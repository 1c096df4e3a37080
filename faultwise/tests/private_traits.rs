//! The `__private` traits called the way derived code calls them, without the derive: which impl
//! a call resolves to depends on the receiver's exact type, so each receiver form the generated
//! code produces is tried here.
#![cfg_attr(faultwise_provide, feature(error_generic_member_access))]

use std::error::Error;
use std::fmt;
use std::path::{Path, PathBuf};

#[derive(Debug)]
struct Leaf;

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("leaf")
    }
}

impl Error for Leaf {
    #[cfg(faultwise_provide)]
    fn provide<'a>(&'a self, request: &mut std::error::Request<'a>) {
        request.provide_value(Marker(7));
    }
}

#[cfg(faultwise_provide)]
#[derive(Debug, PartialEq)]
struct Marker(u8);

struct Fields {
    path: PathBuf,
    borrowed: &'static Path,
    code: u32,
    name: &'static str,
    boxed: Box<dyn fmt::Display>,
}

// As a derived `fmt` body: destructure `self`, bind each name to `.as_display()` at its first
// `{}` placeholder, and reuse that binding for later placeholders with other traits.
impl fmt::Display for Fields {
    fn fmt(&self, __formatter: &mut fmt::Formatter) -> fmt::Result {
        use faultwise::__private::AsDisplay as _;
        let Self {
            path,
            borrowed,
            code,
            name,
            boxed,
        } = self;
        write!(
            __formatter,
            "{path} {path:?} | {borrowed} | {code} {code:x} {code:#06b} | {name} {name:?} | {boxed}",
            path = path.as_display(),
            borrowed = borrowed.as_display(),
            code = code.as_display(),
            name = name.as_display(),
            boxed = boxed.as_display(),
        )
    }
}

#[test]
fn as_display_shows_paths_and_keeps_other_traits_of_the_binding() {
    let fields = Fields {
        path: PathBuf::from("/etc/a b"),
        borrowed: Path::new("rel/x"),
        code: 10,
        name: "n",
        boxed: Box::new(Leaf),
    };
    assert_eq!(
        fields.to_string(),
        "/etc/a b \"/etc/a b\" | rel/x | 10 a 0b1010 | n \"n\" | leaf"
    );
}

type Boxed = Box<dyn Error + Send + Sync>;

// The receivers of a derived `source`: a field, an `Option` field, a `&T` match binding, and a
// boxed trait object; all must come back as `dyn Error + 'static`.
fn sources(e: &(Leaf, Option<Leaf>, Boxed, Option<Boxed>)) -> [Option<&(dyn Error + 'static)>; 4] {
    use faultwise::__private::AsDynError as _;
    let (_, _, _, optional_box) = e;
    [
        Some(e.0.as_dyn_error()),
        (|| Some(e.1.as_ref()?.as_dyn_error()))(),
        Some(e.2.as_dyn_error()),
        (|| Some(optional_box.as_ref()?.as_dyn_error()))(),
    ]
}

#[test]
fn as_dyn_error_accepts_every_source_receiver() {
    let full = (
        Leaf,
        Some(Leaf),
        Boxed::from(Leaf),
        Some(Boxed::from("text")),
    );
    let texts: Vec<_> = sources(&full)
        .iter()
        .map(|s| s.map(|s| s.to_string()))
        .collect();
    assert_eq!(
        texts,
        [Some("leaf"), Some("leaf"), Some("leaf"), Some("text")].map(|s| s.map(String::from))
    );
    // The boxed object is unwrapped, not wrapped again: the source is the `Leaf` itself.
    assert!(sources(&full)[2].unwrap().is::<Leaf>());
    let empty = (Leaf, None, Boxed::from(Leaf), None);
    assert!(sources(&empty)[1].is_none() && sources(&empty)[3].is_none());
}

// A trait object implements Error whatever auto traits it carries, yet only an impl for its exact
// type lets a boxed field reach `as_dyn_error`: every mix of Send, Sync and UnwindSafe.
#[test]
fn as_dyn_error_accepts_boxed_objects_with_any_auto_traits() {
    use faultwise::__private::AsDynError as _;
    use std::panic::UnwindSafe;
    macro_rules! each_object {
        ($($object:ty),*) => {$(
            let boxed: Box<$object> = Box::new(Leaf);
            assert!(boxed.as_dyn_error().is::<Leaf>(), "{}", stringify!($object));
        )*};
    }
    each_object!(
        dyn Error,
        dyn Error + Send,
        dyn Error + Sync,
        dyn Error + Send + Sync,
        dyn Error + UnwindSafe,
        dyn Error + Send + UnwindSafe,
        dyn Error + Sync + UnwindSafe,
        dyn Error + Send + Sync + UnwindSafe
    );
}

#[test]
fn as_dyn_error_forwards_a_transparent_source() {
    use faultwise::__private::AsDynError as _;
    #[derive(Debug)]
    struct Outer(Leaf);
    impl fmt::Display for Outer {
        fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
            f.write_str("outer")
        }
    }
    impl Error for Outer {
        fn source(&self) -> Option<&(dyn Error + 'static)> {
            Some(&self.0)
        }
    }
    let wrapped: Box<dyn Error + Send + Sync> = Box::new(Outer(Leaf));
    let source = std::error::Error::source(wrapped.as_dyn_error());
    assert!(source.unwrap().is::<Leaf>());
}

// The receivers of a derived `provide` that forwards: a field through `self`, and a `&T` match
// binding, plain, boxed or inside an `Option`.
#[cfg(faultwise_provide)]
#[derive(Debug)]
enum Forward {
    Field(Leaf),
    Boxed(Boxed),
    Optional(Option<Leaf>),
}

#[cfg(faultwise_provide)]
impl fmt::Display for Forward {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("forward")
    }
}

#[cfg(faultwise_provide)]
impl Error for Forward {
    fn provide<'r>(&'r self, request: &mut std::error::Request<'r>) {
        use faultwise::__private::FaultwiseProvide as _;
        match self {
            Forward::Field(source) => source.faultwise_provide(request),
            Forward::Boxed(source) => source.faultwise_provide(request),
            Forward::Optional(source) => {
                if let Some(source) = source {
                    source.faultwise_provide(request);
                }
            }
        }
    }
}

#[cfg(faultwise_provide)]
#[derive(Debug)]
struct ViaField(Forward);

#[cfg(faultwise_provide)]
impl fmt::Display for ViaField {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("via field")
    }
}

#[cfg(faultwise_provide)]
impl Error for ViaField {
    fn provide<'r>(&'r self, request: &mut std::error::Request<'r>) {
        use faultwise::__private::FaultwiseProvide as _;
        self.0.faultwise_provide(request);
    }
}

#[cfg(faultwise_provide)]
#[test]
fn faultwise_provide_forwards_what_the_source_provides() {
    use std::error::request_value;
    let cases = [
        (Forward::Field(Leaf), Some(Marker(7))),
        (Forward::Boxed(Boxed::from(Leaf)), Some(Marker(7))),
        (Forward::Optional(Some(Leaf)), Some(Marker(7))),
        (Forward::Optional(None), None),
    ];
    for (forward, expected) in cases {
        assert_eq!(request_value::<Marker>(&forward), expected, "{forward:?}");
        assert_eq!(request_value::<Marker>(&ViaField(forward)), expected);
    }
}
