use faultwise::Error;

#[derive(Debug)]
pub struct Borrowing<'a>(&'a str);

impl std::fmt::Display for Borrowing<'_> {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str(self.0)
    }
}

impl std::error::Error for Borrowing<'_> {}

#[derive(Error, Debug)]
#[error("x")]
pub struct Named<'a> {
    #[source]
    inner: Borrowing<'a>,
}

#[derive(Error, Debug)]
#[error("x")]
pub struct Anonymous<'a>(#[from] Borrowing<'a>);

#[derive(Error, Debug)]
pub enum Nested<'a> {
    #[error("x")]
    A(#[source] Box<Borrowing<'a>>),
}

#[derive(Error, Debug)]
#[error("x")]
pub struct Reference<'a> {
    #[source]
    inner: &'a Borrowing<'a>,
}

// A field that is the source only by its name is not checked here; the compiler has its say.
#[derive(Error, Debug)]
#[error("x")]
pub struct ImplicitSource<'a> {
    source: Borrowing<'a>,
}

// Lifetimes handed on by a macro, alone or inside a type, are checked like written ones.
macro_rules! via_macro {
    ($l:lifetime, $ty:ty) => {
        #[derive(Error, Debug)]
        #[error("x")]
        pub struct LifetimeFragment<$l> {
            #[source]
            inner: Borrowing<$l>,
        }

        #[derive(Error, Debug)]
        #[error("x")]
        pub struct TypeFragment<$l>(#[from] $ty);
    };
}

via_macro!('a, Box<Borrowing<'a>>);
