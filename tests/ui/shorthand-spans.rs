use faultwise::Error;

// A field's binding, named by `.name` or by a placeholder, is reported where the user named it,
// not at the field's declaration: plain names and `.0` already are.

fn status_text(status: u16) -> &'static str {
    if status == 404 { "not found" } else { "other" }
}

#[derive(Debug)]
pub struct Name(String);

impl Name {
    fn into_len(self) -> usize {
        self.0.len()
    }
}

#[derive(Error, Debug)]
#[error("{}", if .verbose { "long" } else { "short" })]
pub struct Mismatch {
    verbose: bool,
}

#[derive(Error, Debug)]
#[error("{}", status_text(.status))]
pub struct Call {
    status: u16,
}

#[derive(Error, Debug)]
#[error("{}", .name.into_len())]
pub struct Moved {
    name: Name,
}

#[derive(Error, Debug)]
#[error("unknown", .kind)]
pub struct Unused {
    kind: u8,
}

#[derive(Error, Debug)]
#[error("{}", if verbose { "long" } else { "short" })]
pub struct PlainName {
    verbose: bool,
}

#[derive(Error, Debug)]
#[error("{}", if .0 { "long" } else { "short" })]
pub struct Positional(bool);

#[derive(Error, Debug)]
#[error("{value:x}")]
pub struct Hex {
    value: String,
}

#[derive(Error, Debug)]
#[error("{0:b}")]
pub struct Bin(String);

fn main() {}
