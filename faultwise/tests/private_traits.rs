//! The `__private` traits called the way derived code calls them, without the derive: which impl
//! a call resolves to depends on the receiver's exact type, so each receiver form the generated
//! code produces is tried here: `(&&self.field)`, `(&self.field.as_ref()?)` and `(&binding)`.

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

// The receivers of a derived `source`: a field, an `Option` field, a `&T` match binding, and a
// boxed trait object; all must come back as `dyn Error + 'static`, borrowed from the field and
// not from the reference the call takes.
fn sources(e: &(Leaf, Option<Leaf>, Boxed, Option<Boxed>)) -> [Option<&(dyn Error + 'static)>; 4] {
    use faultwise::__private::AsDynError as _;
    let (_, _, _, optional_box) = e;
    [
        Some((&&e.0).as_dyn_error()),
        (|| Some((&e.1.as_ref()?).as_dyn_error()))(),
        Some((&&e.2).as_dyn_error()),
        (|| Some((&optional_box.as_ref()?).as_dyn_error()))(),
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
            assert!((&&boxed).as_dyn_error().is::<Leaf>(), "{}", stringify!($object));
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
    let source = std::error::Error::source((&&wrapped).as_dyn_error());
    assert!(source.unwrap().is::<Leaf>());
}

// Pointers that are errors themselves stay what they are; the standard pointers that are not
// (`Rc`, `&mut`) give the error they point to, sized or a trait object; a type of the user's is
// an error only as itself, whatever it derefs to.
#[test]
fn as_dyn_error_tells_error_pointers_from_pointers_to_errors() {
    use faultwise::__private::AsDynError as _;
    use std::ops::{Deref, DerefMut};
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
    impl DerefMut for Wrapper {
        fn deref_mut(&mut self) -> &mut Self::Target {
            &mut *self.0
        }
    }

    let shared: Arc<dyn Error + Send + Sync> = Arc::new(Leaf);
    let borrowed: &'static (dyn Error + 'static) = &Leaf;
    let counted = Rc::new(Leaf);
    let counted_object: Rc<dyn Error> = Rc::new(Leaf);
    let mut leaf = Leaf;
    let mut object_leaf = Leaf;
    let unique: &mut Leaf = &mut leaf;
    let unique_object: &mut dyn Error = &mut object_leaf;
    let wrapper = Wrapper(Box::new(Leaf));
    // `Arc<dyn Error>` and `&dyn Error` implement Error: the source is the pointer, which shows
    // and chains as its target does, in a struct's field as in a variant's.
    assert!((&&shared)
        .as_dyn_error()
        .is::<Arc<dyn Error + Send + Sync>>());
    assert!((&&borrowed).as_dyn_error().is::<&dyn Error>());
    assert_eq!((&&borrowed).as_dyn_error().to_string(), "leaf");
    assert!((&&counted).as_dyn_error().is::<Leaf>());
    assert!((&&counted_object).as_dyn_error().is::<Leaf>());
    assert!((&&unique).as_dyn_error().is::<Leaf>());
    assert!((&&unique_object).as_dyn_error().is::<Leaf>());
    assert!((&&wrapper).as_dyn_error().is::<Wrapper>());
}
