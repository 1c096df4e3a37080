// The parameters of `fmt` and `from` are plain patterns: a static or a constant of the same
// name in scope turns them into a shadowing error or a constant pattern.
#[allow(non_upper_case_globals)]
mod statics {
    use faultwise::Error;

    static __formatter: u8 = 0;

    #[derive(Error, Debug)]
    #[error("x")]
    pub struct Plain;
}

#[allow(non_upper_case_globals)]
mod consts {
    use faultwise::Error;

    const source: u8 = 0;

    #[derive(Error, Debug)]
    #[error("x")]
    pub struct Converted(#[from] std::io::Error);
}
