use faultwise::Error;

// A `.name` that names no field stays the user's own token: the compiler reports it there.
#[derive(Error, Debug)]
#[error("{}", .nope)]
pub struct Misspelt {
    code: u8,
}

// The fields' bindings are the fields' own names, with their hygiene: a name that the caller
// writes reaches a field that the macro declares only as `.code`, as a caller's name reaches
// none of a macro's local variables.
macro_rules! field_in_body {
    ($($args:tt)*) => {
        #[derive(Error, Debug)]
        #[error("{}", $($args)*)]
        pub struct InBody {
            code: u8,
        }
    };
}

field_in_body!(code);
