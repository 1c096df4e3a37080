//! Derived errors in async code on tokio: `?` in async functions, tokio's own errors as `#[from]`
//! sources (a task's `JoinError`, a timeout's `Elapsed`, a channel's `SendError` of a message type
//! and `RecvError`), and errors sent across `spawn`, which needs them `Send + Sync + 'static`.

use faultwise::Error;
use std::error::Error as _;
use std::io;
use std::time::Duration;
use tokio::sync::{mpsc, oneshot};
use tokio::task::JoinError;
use tokio::time::error::Elapsed;

#[derive(Debug)]
struct Job(u32);

#[derive(Error, Debug)]
enum WorkerError {
    #[error("i/o failed: {0}")]
    Io(#[from] io::Error),
    #[error("worker task failed")]
    Join(#[from] JoinError),
    #[error("timed out")]
    Timeout(#[from] Elapsed),
    #[error("queue closed, {} not sent", .0 .0 .0)]
    Send(#[from] mpsc::error::SendError<Job>),
    #[error(transparent)]
    Reply(#[from] oneshot::error::RecvError),
    #[error("job {id} failed")]
    Job {
        id: u32,
        #[source]
        cause: Box<dyn std::error::Error + Send + Sync>,
    },
}

fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
    std::iter::successors(Some(err), |e| (*e).source())
        .map(ToString::to_string)
        .collect()
}

async fn read(fail: bool) -> Result<u32, io::Error> {
    tokio::task::yield_now().await;
    if fail {
        Err(io::Error::new(io::ErrorKind::UnexpectedEof, "short read"))
    } else {
        Ok(4)
    }
}

async fn step(fail: bool) -> Result<u32, WorkerError> {
    Ok(read(fail).await? * 2)
}

// The task's own error and its join error meet in one `??`.
async fn spawned(fail: bool) -> Result<u32, WorkerError> {
    let value = tokio::spawn(step(fail)).await??;
    Ok(value)
}

async fn boxed(id: u32) -> Result<(), Box<dyn std::error::Error + Send + Sync>> {
    let handle = tokio::spawn(async move {
        step(true).await.map_err(|e| WorkerError::Job {
            id,
            cause: Box::new(e),
        })
    });
    handle.await??;
    Ok(())
}

#[tokio::test]
async fn question_marks_in_async_functions_and_tasks() {
    assert_eq!(spawned(false).await.unwrap(), 8);
    let e = spawned(true).await.unwrap_err();
    assert_eq!(chain(&e), ["i/o failed: short read", "short read"]);

    let e = boxed(3).await.unwrap_err();
    let job = e.downcast_ref::<WorkerError>().unwrap();
    assert!(matches!(job, WorkerError::Job { id: 3, .. }));
    assert_eq!(
        chain(&*e),
        ["job 3 failed", "i/o failed: short read", "short read"]
    );
    assert!(e.source().unwrap().is::<WorkerError>());
}

#[tokio::test]
async fn tokio_errors_as_sources() {
    let pending = tokio::spawn(std::future::pending::<Result<u32, WorkerError>>());
    pending.abort();
    let e = WorkerError::from(pending.await.unwrap_err());
    let texts = chain(&e);
    assert_eq!(texts[0], "worker task failed");
    // tokio names the task by its id.
    assert!(texts[1].ends_with("was cancelled"), "{texts:?}");
    assert!(e
        .source()
        .unwrap()
        .downcast_ref::<JoinError>()
        .unwrap()
        .is_cancelled());

    let slow = tokio::time::timeout(Duration::from_millis(1), std::future::pending::<()>());
    let e = WorkerError::from(slow.await.unwrap_err());
    assert_eq!(chain(&e), ["timed out", "deadline has elapsed"]);

    let (tx, rx) = mpsc::channel(1);
    drop(rx);
    let e = WorkerError::from(tx.send(Job(9)).await.unwrap_err());
    assert_eq!(chain(&e), ["queue closed, 9 not sent", "channel closed"]);

    let (tx, rx) = oneshot::channel::<u32>();
    drop(tx);
    let e = WorkerError::from(rx.await.unwrap_err());
    assert_eq!(chain(&e), ["channel closed"]);
}

const _: () = {
    const fn sent<T: Send + Sync + 'static>() {}
    sent::<WorkerError>();
};
