use faultwise::Error;

// Without a display attribute the type implements Display itself; where it does not, the
// missing impl is reported at the type's name, whatever its generics.
#[derive(Error, Debug)]
pub struct Plain(u8);

#[derive(Error, Debug)]
pub struct Borrowed<'a>(&'a str);

#[derive(Error, Debug)]
pub enum Bytes<'a, const N: usize> {
    Array([u8; N]),
    Slice(&'a [u8]),
}
