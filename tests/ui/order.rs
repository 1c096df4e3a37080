use faultwise::Error;
use std::io;

// A malformed attribute stops model building: the misplaced #[from] is never validated.
#[derive(Error, Debug)]
#[from]
#[error("x", .0u8)]
pub struct MalformedBeforeMisplaced(u8);

// The item's attributes are read before its fields'.
#[derive(Error, Debug)]
#[error()]
pub struct ItemBeforeField(#[source(x)] io::Error);

// The arguments of a second display are read before the repeat is noticed.
#[derive(Error, Debug)]
#[error("a")]
#[error("b", .0u8)]
pub struct ArgumentsBeforeDuplicate(u8);

// Misplaced item attributes come before field rules, and #[from] before #[source].
#[derive(Error, Debug)]
#[source]
#[from]
#[error("x")]
pub struct FromBeforeSource {
    #[source]
    a: io::Error,
    #[source]
    b: io::Error,
}

// A repeated #[source] is met before the #[from] rules.
#[derive(Error, Debug)]
#[error("x")]
pub struct DuplicateBeforeFromRules {
    #[from]
    a: io::Error,
    #[source]
    b: io::Error,
    #[source]
    c: io::Error,
}

// The field list is checked before a field's own display attribute.
#[derive(Error, Debug)]
#[error("x")]
pub struct FieldListBeforeFieldDisplay {
    #[error("field")]
    a: u8,
    #[from]
    b: io::Error,
}

// The transparent field count is checked before the fields' attributes.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct TransparentCountFirst(#[source] io::Error, #[source] io::Error);

// Variants are checked in order, each before the next; repeated from-types come last.
#[derive(Error, Debug)]
pub enum VariantsInOrder {
    #[error("a")]
    A(#[from] io::Error),
    #[error("b")]
    B(#[from] io::Error),
    C,
    #[error("d")]
    #[from]
    D,
}
