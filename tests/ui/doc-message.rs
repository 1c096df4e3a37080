use faultwise::Error;

#[derive(Error, Debug)]
#[error(doc)]
pub struct NoDocComment;

#[derive(Error, Debug)]
#[error(doc)]
pub enum VariantWithout {
    /// documented
    Documented,
    Undocumented,
}

/// blank lines only start nothing
#[derive(Error, Debug)]
pub enum OwnDocWithout {
    ///
    #[error(doc)]
    Blank,
}

/// the message
#[derive(Error, Debug)]
#[error(doc)]
#[error("a format string")]
pub struct DocAndFormat;

#[derive(Error, Debug)]
#[error(transparent)]
#[error(doc)]
pub struct TransparentAndDoc(std::io::Error);

/// twice
#[derive(Error, Debug)]
#[error(doc)]
#[error(doc)]
pub struct TwoDocs;

/// extra
#[derive(Error, Debug)]
#[error(doc, "x")]
pub struct AfterDoc;

/// the text of a macro
#[doc = concat!("is not", "read")]
#[derive(Error, Debug)]
#[error(doc)]
pub struct FromMacro;

/// a later paragraph may come from a macro
///
#[doc = concat!("is not", "read")]
#[derive(Error, Debug)]
#[error(doc)]
pub struct LaterMacro;

#[derive(Error, Debug)]
#[error("x")]
pub struct OnField {
    /// the field
    #[error(doc)]
    field: u8,
}

pub struct NoDisplay;

/// shown {0}
#[derive(Error, Debug)]
#[error(doc)]
pub struct FieldWithoutDisplay(NoDisplay);

impl std::fmt::Debug for NoDisplay {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        f.write_str("NoDisplay")
    }
}

fn main() {}
