//! Format arguments nested deep in the ways that cost rustc's parser the most stack per level:
//! 256 blocks, `if` bodies and `match` arms, and 200 called closures, a parenthesis and a closure
//! each (parentheses alone: display.rs). Deeper nesting is refused (ui/fmt-args-deep.rs).
// The declarative macro below recurses once per level.
#![recursion_limit = "512"]
// Each closure is called where it is written, to nest one level in an expression of one value.
#![allow(clippy::redundant_closure_call)]

use faultwise::Error;

// `deep!(Kind [x] d d ... [e])`: the `x`s doubled once per `d`, then `e` nested one level deeper
// per `x` in the way `Kind` names, and derived on a unit struct named `Kind`.
macro_rules! deep {
    ($kind:ident [$($x:tt)*] d $($rest:tt)*) => { deep!($kind [$($x)* $($x)*] $($rest)*); };
    (Blocks [x $($x:tt)*] [$($e:tt)*]) => { deep!(Blocks [$($x)*] [{ $($e)* }]); };
    (Ifs [x $($x:tt)*] [$($e:tt)*]) => { deep!(Ifs [$($x)*] [if true { $($e)* } else { 0 }]); };
    (Matches [x $($x:tt)*] [$($e:tt)*]) => { deep!(Matches [$($x)*] [match 0 { _ => $($e)* }]); };
    (Closures [x $($x:tt)*] [$($e:tt)*]) => { deep!(Closures [$($x)*] [(|| $($e)*)()]); };
    ($kind:ident [] [$($e:tt)*]) => {
        #[derive(Error, Debug)]
        #[error("{}", $($e)*)]
        struct $kind;
    };
}

deep!(Blocks [x] d d d d d d d d [1]);
deep!(Ifs [x] d d d d d d d d [1]);
deep!(Matches [x] d d d d d d d d [1]);
deep!(Closures [x x x x x x x x x x x x x x x x x x x x x x x x x] d d d [1]);

#[test]
fn deeply_nested_arguments_expand() {
    assert_eq!(Blocks.to_string(), "1");
    assert_eq!(Ifs.to_string(), "1");
    assert_eq!(Matches.to_string(), "1");
    assert_eq!(Closures.to_string(), "1");
}
