//! The `__private` traits called the way derived code calls them, without the derive: which impl
//! a call resolves to depends on the receiver's exact type, so each receiver form the generated
//! code produces is tried here: `Source(&self.field)`, `Source(self.field.as_ref()?)` and
//! `Source(binding)` behind four references, and `(&binding).as_display()`.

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

impl Error for Leaf {}

struct Fields {
    path: PathBuf,
    borrowed: &'static Path,
    shared: std::borrow::Cow<'static, Path>,
    code: u32,
    name: &'static str,
    boxed: Box<dyn fmt::Display>,
}

// As a derived `fmt` body: destructure `self`, bind each name that a `{}` placeholder shows to
// `(&name).as_display()`, and reuse that binding for its placeholders with other traits.
impl fmt::Display for Fields {
    fn fmt(&self, __formatter: &mut fmt::Formatter) -> fmt::Result {
        use faultwise::__private::AsDisplay as _;
        let Self {
            path,
            borrowed,
            shared,
            code,
            name,
            boxed,
        } = self;
        write!(
            __formatter,
            "{path} {path:?} | {borrowed} {shared} | {code} {code:x} {code:#06b} | {name} {name:?} | \
             {boxed}",
            path = (&path).as_display(),
            borrowed = (&borrowed).as_display(),
            shared = (&shared).as_display(),
            code = (&code).as_display(),
            name = (&name).as_display(),
            boxed = (&boxed).as_display(),
        )
    }
}

#[test]
fn as_display_shows_paths_and_keeps_other_traits_of_the_binding() {
    let fields = Fields {
        path: PathBuf::from("/etc/a b"),
        borrowed: Path::new("rel/x"),
        shared: Path::new("cow").into(),
        code: 10,
        name: "n",
        boxed: Box::new(Leaf),
    };
    assert_eq!(
        fields.to_string(),
        "/etc/a b \"/etc/a b\" | rel/x cow | 10 a 0b1010 | n \"n\" | leaf"
    );
}

type Boxed = Box<dyn Error + Send + Sync>;

/// A source as derived code views it: `reference` is a `&Field`.
macro_rules! view {
    ($reference:expr) => {{
        use faultwise::__private::AsDynError as _;
        (&&&&faultwise::__private::Source($reference)).as_dyn_error()
    }};
}

// The receivers of a derived `source`: a field, an `Option` field, a `&T` match binding, and a
// boxed trait object; all must come back as `dyn Error + 'static`, borrowed from the field and
// not from the references the call takes.
fn sources(e: &(Leaf, Option<Leaf>, Boxed, Option<Boxed>)) -> [Option<&(dyn Error + 'static)>; 4] {
    let (_, _, boxed, optional_box) = e;
    [
        Some(view!(&e.0)),
        (|| Some(view!(e.1.as_ref()?)))(),
        Some(view!(boxed)),
        (|| Some(view!(optional_box.as_ref()?)))(),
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
// type lets a boxed field reach `as_dyn_error`: every set of the auto traits, behind `Box` and
// behind `&`.
#[test]
fn as_dyn_error_accepts_objects_with_any_auto_traits() {
    use std::panic::{RefUnwindSafe, UnwindSafe};
    macro_rules! each_object {
        ($($object:ty),*) => {$(
            let boxed: Box<$object> = Box::new(Leaf);
            assert!(view!(&boxed).is::<Leaf>(), "{}", stringify!($object));
            let borrowed: &'static $object = &Leaf;
            assert!(view!(&borrowed).is::<Leaf>(), "&{}", stringify!($object));
        )*};
    }
    each_object!(
        dyn Error,
        dyn Error + Send + Sync,
        dyn Error + Unpin,
        dyn Error + RefUnwindSafe,
        dyn Error + Send + Sync + UnwindSafe + RefUnwindSafe,
        dyn Error + Send + Sync + Unpin + UnwindSafe + RefUnwindSafe,
        dyn Error + Sync + Unpin + RefUnwindSafe
    );
}

#[test]
fn as_dyn_error_forwards_a_transparent_source() {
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
    let source = std::error::Error::source(view!(&wrapped));
    assert!(source.unwrap().is::<Leaf>());
}

// An error is its own source, even when it derefs to an error, and the pointers that are errors
// themselves (`Arc`, `Box` of a sized error) stay what they are; a shared reference gives the
// error it refers to; a type that is no error but derefs to one (`Rc`, `&mut`, a type of the
// user's) gives its target. Inherent methods of the field's type named like ours change nothing.
#[test]
fn as_dyn_error_tells_errors_from_pointers_to_errors() {
    use std::ops::Deref;
    use std::rc::Rc;
    use std::sync::Arc;

    #[derive(Debug)]
    struct Wrapper(Box<dyn Error + Send + Sync>);
    impl fmt::Display for Wrapper {
        fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
            f.write_str("wrapper")
        }
    }
    impl Error for Wrapper {}
    impl Deref for Wrapper {
        type Target = dyn Error + Send + Sync;
        fn deref(&self) -> &Self::Target {
            &*self.0
        }
    }
    impl Wrapper {
        #[allow(dead_code)]
        fn as_dyn_error(&self) -> &str {
            "inherent"
        }
    }

    // No error, as anyhow's and eyre's error types are not.
    struct Opaque(Box<dyn Error + Send + Sync>);
    impl Deref for Opaque {
        type Target = dyn Error + Send + Sync + 'static;
        fn deref(&self) -> &Self::Target {
            &*self.0
        }
    }
    impl Opaque {
        #[allow(dead_code)]
        fn as_dyn_error(&self) -> &str {
            "inherent"
        }
    }

    let shared: Arc<dyn Error + Send + Sync> = Arc::new(Leaf);
    let sized_box = Box::new(Leaf);
    let borrowed: &'static (dyn Error + 'static) = &Leaf;
    let borrowed_leaf: &'static Leaf = &Leaf;
    let counted = Rc::new(Leaf);
    let counted_object: Rc<dyn Error> = Rc::new(Leaf);
    let mut leaf = Leaf;
    let mut object_leaf = Leaf;
    let unique: &mut Leaf = &mut leaf;
    let unique_object: &mut dyn Error = &mut object_leaf;
    let wrapper = Wrapper(Box::new(Leaf));
    let opaque = Opaque(Box::new(Leaf));
    assert!(view!(&shared).is::<Arc<dyn Error + Send + Sync>>());
    assert!(view!(&sized_box).is::<Box<Leaf>>());
    assert!(view!(&wrapper).is::<Wrapper>());
    assert!(view!(&borrowed).is::<Leaf>());
    assert!(view!(&borrowed_leaf).is::<Leaf>());
    assert!(view!(&counted).is::<Leaf>());
    assert!(view!(&counted_object).is::<Leaf>());
    assert!(view!(&unique).is::<Leaf>());
    assert!(view!(&unique_object).is::<Leaf>());
    assert!(view!(&opaque).is::<Leaf>());
    assert_eq!(view!(&opaque).to_string(), "leaf");
}
