use faultwise::Error;

#[derive(Error)]
#[error("a union")]
pub union NotAnError {
    code: u32,
    bits: f32,
}

impl std::fmt::Debug for NotAnError {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        f.write_str("NotAnError")
    }
}
