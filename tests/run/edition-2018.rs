// edition: 2018
use faultwise::Error;

mod errors {
    include!("shared/errors.rs");
}

mod locations {
    include!("shared/locations.rs");
}

mod messages {
    include!("shared/messages.rs");
}

// Keywords since 2018 name fields as raw identifiers, in placeholders and in arguments alike.
#[derive(Error, Debug)]
#[error("type {r#type}, try {r#try}, async {}", .r#async)]
struct Raw {
    r#type: u8,
    r#try: u8,
    r#async: u8,
}

#[derive(Error, Debug)]
enum RawEnum {
    #[error("dyn {r#dyn}")]
    Dyn { r#dyn: &'static str },
}

fn main() {
    errors::check();
    locations::check();
    messages::check();

    let raw = Raw {
        r#type: 1,
        r#try: 2,
        r#async: 3,
    };
    assert_eq!(raw.to_string(), "type 1, try 2, async 3");
    assert_eq!(RawEnum::Dyn { r#dyn: "d" }.to_string(), "dyn d");
}
