use faultwise::Error;

#[derive(Error, Debug)]
#[error("{}", .0u8)]
pub struct Suffixed(u8);

#[derive(Error, Debug)]
#[error("{}", .4294967296)]
pub struct TooLarge(u8);

#[derive(Error, Debug)]
#[error("{}", .0x1_0000_0000_0000_0000)]
pub struct BeyondSixtyFourBits(u8);

#[derive(Error, Debug)]
#[error("{}", [(.1i32)])]
pub struct NestedSuffixed(u8, u8);

#[derive(Error, Debug)]
pub enum InVariant {
    #[error("{}", .0 + .99999999999)]
    Only(u8),
}
