// Format arguments 2,560 blocks deep, and 2,560 closures deep: rustc's parser would overflow its
// stack on the expression they make, so the derive refuses the group that passes its limit, and the item still gets its
// impls (no other error follows from the uses below).
#![recursion_limit = "512"]

use faultwise::Error;

// `deep!([x] d d d ... e)`: the `x`s doubled once per `d`, then `e` wrapped in ten blocks per `x`.
macro_rules! deep {
    ([$($x:tt)*] d $($rest:tt)*) => { deep!([$($x)* $($x)*] $($rest)*); };
    ([x $($x:tt)*] $e:tt) => { deep!([$($x)*] {{{{{{{{{{ $e }}}}}}}}}}); };
    ([] $e:tt) => {
        #[derive(Error, Debug)]
        #[error("{}", $e)]
        pub struct Deep;
    };
}

deep!([x] d d d d d d d d 1);

// The same with ten closures per `x`.
macro_rules! closures {
    ([$($x:tt)*] d $($rest:tt)*) => { closures!([$($x)* $($x)*] $($rest)*); };
    ([x $($x:tt)*] $($e:tt)*) => { closures!([$($x)*] || || || || || || || || || || $($e)*); };
    ([] $($e:tt)*) => {
        #[derive(Error, Debug)]
        #[error("{}", ($($e)*)()().is_some())]
        pub struct Closures;
    };
}

closures!([x] d d d d d d d d None::<u8>);

pub fn shown(deep: &Deep) -> String {
    deep.to_string()
}

pub fn error(deep: &Deep) -> &dyn std::error::Error {
    deep
}

pub fn closures(closures: &Closures) -> (String, &dyn std::error::Error) {
    (closures.to_string(), closures)
}
