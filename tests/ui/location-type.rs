// A `#[location]` field is recognised by the spelling of its type: a `Location` that is not
// core's passes the derive, and the compiler rejects it where the derived `From` fills it, at
// the field's attribute.
use faultwise::Error;

mod my {
    pub type Location<'a> = [&'a str];
}

#[derive(Error, Debug)]
#[error("x")]
pub struct Other {
    #[from]
    source: std::io::Error,
    #[location]
    location: &'static my::Location<'static>,
}
