// Messages written once: `#[error(doc)]` takes the first paragraph of the doc comment, and
// `#[error(fmt = path)]` calls a function. Included by every edition program, like errors.rs.

use faultwise::Error;
use std::error::Error as StdError;
use std::fmt;
use std::io;

/// Cannot open {path:?}: {source}
///
/// The rest of this comment is documentation only: {path} is not shown twice.
#[derive(Error, Debug)]
#[error(doc)]
pub struct OpenError {
    pub path: String,
    pub source: io::Error,
}

/// Braces that name no field show as written: `{}`, {other}, {{x}}, {0}
/// and `{path:?`; the line after is joined with one space.
#[derive(Error, Debug)]
#[error(doc)]
pub struct Braces {
    pub path: u8,
}

#[derive(Error, Debug)]
#[error(doc)]
pub enum Request<T: fmt::Debug> {
    /// request {id} timed out
    /// after {secs} s
    Timeout { id: u32, secs: u64 },
    /// status {0:#x} ({1:>4}), body {2:?}
    Status(u16, u16, T),
    #[doc = "written as"]
    #[doc = "  #[doc] attributes  "]
    #[doc = ""]
    #[doc = "not this"]
    Attributes,
    /**
     * a block comment
     * with stars {0}
     */
    Block(u8),
    // The variant's own messages win over the enum's `doc`.
    /// not shown
    #[error("own message {0}")]
    Own(u8),
    #[error(transparent)]
    Io(#[from] io::Error),
    #[error(fmt = Self::describe)]
    Function { code: u8, text: String },
}

impl<T: fmt::Debug> Request<T> {
    fn describe(code: &u8, text: &String, f: &mut fmt::Formatter) -> fmt::Result {
        for _ in 0..*code {
            f.write_str(text)?;
        }
        Ok(())
    }
}

// On one variant only; the others keep their format strings.
#[derive(Error, Debug)]
pub enum Mixed {
    /// from the doc comment: {0}
    #[error(doc)]
    Doc(u8),
    #[error("from the format string")]
    Format,
    #[error(fmt = helpers::unit)]
    Unit,
    #[error(fmt = helpers::byte)]
    Tuple(u8),
}

fn list(items: &Vec<String>, sep: &&'static str, f: &mut fmt::Formatter<'_>) -> fmt::Result {
    for (i, item) in items.iter().enumerate() {
        if i > 0 {
            f.write_str(sep)?;
        }
        f.write_str(item)?;
    }
    Ok(())
}

mod helpers {
    use std::fmt;

    pub fn byte(value: &u8, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "byte {}", value)
    }

    pub fn unit(f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("unit by a function")
    }

    pub fn count<T>(items: &Vec<T>, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "{} items", items.len())
    }

    pub fn debug<E, T: fmt::Debug>(_: &E, value: &T, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "value {:?}", value)
    }
}

#[derive(Error, Debug)]
#[error(fmt = list)]
pub struct Listed {
    pub items: Vec<String>,
    pub sep: &'static str,
}

#[derive(Error, Debug)]
#[error(fmt = helpers::unit)]
pub struct Unit;

#[derive(Error, Debug)]
#[error(fmt = helpers::count)]
pub struct Counted<T>(pub Vec<T>);

#[derive(Error, Debug)]
#[error(fmt = self::helpers::debug)]
pub struct Debugged<T: fmt::Debug> {
    #[source]
    pub source: io::Error,
    pub value: T,
}

// Generic types with a doc message get the bounds their placeholders need.
/// wrapped {0} and {1:?}
#[derive(Error, Debug)]
#[error(doc)]
pub struct Wrapped<A, B>(pub A, pub B);

// A declarative macro hands the text and the path on as fragments.
macro_rules! declared {
    ($doc:literal, $name:ident, $show:path, $shown:ident) => {
        #[doc = $doc]
        #[derive(Error, Debug)]
        #[error(doc)]
        pub struct $name(pub u8);

        #[derive(Error, Debug)]
        #[error(fmt = $show)]
        pub struct $shown(pub u8);
    };
}

declared!("declared {0}", Declared, helpers::byte, Shown);

pub fn check() {
    let e = OpenError {
        path: "a.toml".into(),
        source: io::Error::new(io::ErrorKind::NotFound, "gone"),
    };
    assert_eq!(e.to_string(), "Cannot open \"a.toml\": gone");
    assert!(e.source().is_some());
    assert_eq!(
        Braces { path: 1 }.to_string(),
        "Braces that name no field show as written: `{}`, {other}, {{x}}, {0} and `{path:?`; \
         the line after is joined with one space."
    );

    type R = Request<&'static str>;
    let timeout = R::Timeout { id: 7, secs: 30 };
    assert_eq!(timeout.to_string(), "request 7 timed out after 30 s");
    assert_eq!(
        R::Status(0x1f, 42, "x").to_string(),
        "status 0x1f (  42), body \"x\""
    );
    assert_eq!(R::Attributes.to_string(), "written as #[doc] attributes");
    assert_eq!(R::Block(3).to_string(), "a block comment with stars 3");
    assert_eq!(R::Own(1).to_string(), "own message 1");
    let io = R::from(io::Error::new(io::ErrorKind::Other, "inner"));
    assert_eq!(io.to_string(), "inner");
    let function = R::Function {
        code: 3,
        text: "ab".into(),
    };
    assert_eq!(function.to_string(), "ababab");

    assert_eq!(Mixed::Doc(4).to_string(), "from the doc comment: 4");
    assert_eq!(Mixed::Format.to_string(), "from the format string");
    assert_eq!(Mixed::Unit.to_string(), "unit by a function");
    assert_eq!(Mixed::Tuple(9).to_string(), "byte 9");

    let listed = Listed {
        items: vec!["a".into(), "b".into(), "c".into()],
        sep: ", ",
    };
    assert_eq!(listed.to_string(), "a, b, c");
    assert_eq!(Unit.to_string(), "unit by a function");
    assert_eq!(Counted(vec![(), ()]).to_string(), "2 items");
    let debugged = Debugged {
        source: io::Error::new(io::ErrorKind::Other, "x"),
        value: 'v',
    };
    assert_eq!(debugged.to_string(), "value 'v'");
    assert!(debugged.source().is_some());
    assert_eq!(Wrapped(1, "b").to_string(), "wrapped 1 and \"b\"");
    assert_eq!(Declared(3).to_string(), "declared 3");
    assert_eq!(Shown(4).to_string(), "byte 4");
}
