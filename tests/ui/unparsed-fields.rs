use faultwise::Error;

// rustc reports an item that does not parse before the derive runs: the derive adds no message
// of its own, and its stub impls spare the item's uses follow-on errors.

#[derive(Error, Debug)]
#[error("broken {a}")]
pub struct Broken {
    a: u32,
    b u32
}

#[derive(Error, Debug)]
pub enum BrokenEnum<T> {
    #[error("one")]
    One { a: T, b T },
    #[error("two")]
    Two,
}

// The where clause after a tuple struct's fields still bounds the stubs.
#[derive(Error, Debug)]
#[error("tuple")]
pub struct BrokenTuple<T>(T u8) where T: Copy;

// Without its name and generics there is nothing to write stubs for.
#[derive(Error, Debug)]
#[error("generics")]
pub struct BrokenGenerics<T { a: T }

fn use_them() -> Result<(), Box<dyn std::error::Error>> {
    Err::<(), Broken>(Broken { a: 1 })?;
    Err::<(), BrokenEnum<u8>>(BrokenEnum::Two)?;
    Err::<(), BrokenTuple<u8>>(BrokenTuple(1))?;
    Ok(())
}

fn main() {
    let _ = use_them();
}
