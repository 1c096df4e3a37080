//! Derived errors in instrumented code: `#[instrument(err)]` records the error a function
//! returns by its `Display` (and by `Debug` under `err(Debug)`), on plain and async functions,
//! and an event can carry the error as a `dyn Error` whose sources a subscriber walks. A small
//! subscriber here records what tracing hands it.

use faultwise::Error;
use std::sync::{Arc, Mutex};
use tracing::field::{Field, Visit};
use tracing::span::{Attributes, Id, Record};
use tracing::{instrument, Event, Metadata, Subscriber};

#[derive(Error, Debug)]
enum LoadError {
    #[error("cannot parse {input:?}")]
    Parse {
        input: String,
        source: std::num::ParseIntError,
    },
    #[error("{0} is out of range")]
    Range(i64),
}

#[derive(Error, Debug)]
#[error("startup failed")]
struct StartupError(#[from] LoadError);

#[instrument(err)]
fn parse(input: &str) -> Result<i64, LoadError> {
    input.trim().parse().map_err(|source| LoadError::Parse {
        input: input.to_owned(),
        source,
    })
}

#[instrument(ret, err(Debug))]
fn checked(value: i64) -> Result<i64, LoadError> {
    if (0..100).contains(&value) {
        Ok(value)
    } else {
        Err(LoadError::Range(value))
    }
}

#[instrument(err, skip_all, fields(attempt = 2))]
async fn start(input: String) -> Result<i64, StartupError> {
    tokio::task::yield_now().await;
    Ok(checked(parse(&input)?)?)
}

/// One event: its fields as text, errors recorded as the chain of their messages.
type Recorded = Vec<(String, String)>;

#[derive(Clone, Default)]
struct Recorder(Arc<Mutex<Vec<Recorded>>>);

struct Fields<'a>(&'a mut Recorded);

impl Visit for Fields<'_> {
    fn record_debug(&mut self, field: &Field, value: &dyn std::fmt::Debug) {
        self.0.push((field.name().to_owned(), format!("{value:?}")));
    }

    fn record_error(&mut self, field: &Field, value: &(dyn std::error::Error + 'static)) {
        let chain: Vec<String> = std::iter::successors(Some(value), |e| (*e).source())
            .map(ToString::to_string)
            .collect();
        self.0.push((field.name().to_owned(), chain.join(" <- ")));
    }
}

impl Subscriber for Recorder {
    fn enabled(&self, _: &Metadata<'_>) -> bool {
        true
    }
    fn new_span(&self, _: &Attributes<'_>) -> Id {
        Id::from_u64(1)
    }
    fn record(&self, _: &Id, _: &Record<'_>) {}
    fn record_follows_from(&self, _: &Id, _: &Id) {}
    fn event(&self, event: &Event<'_>) {
        let mut fields = Recorded::new();
        event.record(&mut Fields(&mut fields));
        self.0.lock().unwrap().push(fields);
    }
    fn enter(&self, _: &Id) {}
    fn exit(&self, _: &Id) {}
}

fn recorded(run: impl FnOnce()) -> Vec<Recorded> {
    let recorder = Recorder::default();
    tracing::subscriber::with_default(recorder.clone(), run);
    let events = recorder.0.lock().unwrap().clone();
    events
}

fn field(name: &str, value: &str) -> (String, String) {
    (name.to_owned(), value.to_owned())
}

#[test]
fn instrumented_functions_record_the_error_they_return() {
    let events = recorded(|| {
        assert!(parse("x1").is_err());
        assert!(checked(5).is_ok());
        assert!(checked(500).is_err());
        let runtime = tokio::runtime::Builder::new_current_thread()
            .build()
            .unwrap();
        assert!(runtime.block_on(start("-3".into())).is_err());
        assert!(runtime.block_on(start("7".into())).is_ok());
    });
    assert_eq!(
        events,
        [
            vec![field("error", "cannot parse \"x1\"")],
            vec![field("return", "5")],
            vec![field("error", "Range(500)")],
            vec![field("error", "Range(-3)")],
            vec![field("error", "startup failed")],
            vec![field("return", "7")],
        ]
    );
}

#[test]
fn an_event_carries_the_error_with_its_sources() {
    let events = recorded(|| {
        let e = StartupError::from(LoadError::Parse {
            input: "ten".into(),
            source: "ten".parse::<i64>().unwrap_err(),
        });
        tracing::error!(
            error = &e as &(dyn std::error::Error + 'static),
            "giving up"
        );
        tracing::warn!(%e, "shown");
    });
    assert_eq!(
        events,
        [
            vec![
                field("message", "giving up"),
                field(
                    "error",
                    "startup failed <- cannot parse \"ten\" <- invalid digit found in string"
                ),
            ],
            vec![field("message", "shown"), field("e", "startup failed")],
        ]
    );
}
